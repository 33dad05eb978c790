#include "walk.h"

#include "forest.h"
#include "query_counts.h"

namespace {

// The work of a level is kept out of dfs(), which has one frame per walked
// tree level (up to half a million of them): inlined, the loops' locals and
// the addresses of the arrays they use would be kept in saved registers,
// each of them in every frame.  So a frame holds only the edge range and the
// mark (32 bytes with its return address), and in the sanitizer build, where
// each local gets padding of its own, a level stays within the few hundred
// bytes that dfs_level states.
[[gnu::noinline]] void answer_queries(int v, bool connected) {
  if (!connected) {
    kth_answers(all[v].data(), all[v].data() + all[v].size());
    return;
  }
  for (const entry& e : all[v]) {
    int k = e.second.second;
    ans[e.first] = k >= 1 && k <= n ? k : -1;
  }
}

[[gnu::noinline]] bool has_queries(int c) { return cnt_gets[c] != 0; }

// Edge entry e outside connected mode, up to the walk of its child: false
// when nothing more is to be done for it, either because its subtree holds no
// query or because its join would leave one component of all n vertices, and
// then the child has been walked in connected mode with the forest as it is;
// true when the child is to be walked now, its join applied (unless both
// ends are in one component already), and the forest rolled back after it.
[[gnu::noinline]] bool enter(const entry& e) {
  if (!has_queries(e.first)) return false;
  int a = get_root(t[e.second.first]);
  int b = get_root(t[e.second.second]);
  if (a != b) {
    if (get_size(a) + get_size(b) == n) {
      dfs(e.first, true);
      return false;
    }
    unite(a, b);
  }
  return true;
}

}  // namespace

void dfs(int v, bool connected) {
  answer_queries(v, connected);
  // g[v] does not change while the walk runs: a plain pointer range.
  const entry* e = g[v].data();
  const entry* end = e + g[v].size();
  if (connected) {
    // Every component is the whole vertex set: no join is looked up,
    // applied or rolled back below.
    for (; e != end; e++)
      if (has_queries(e->first)) dfs(e->first, true);
    return;
  }
  if (e == end) return;
  undo_mark m = take_mark();
  for (; e != end; e++) {
    if (!enter(*e)) continue;
    dfs(e->first, false);
    roll_back(m);
  }
}

void solve() {
  build_forest();
  calc_cnt_gets(0);
  dfs(0, false);
}
