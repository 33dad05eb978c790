#include "walk.h"

#include "forest.h"

namespace {

// The work of a level is kept out of dfs(), which has one frame per tree
// level (up to half a million of them): inlined, the loops' locals and the
// addresses of the arrays they use would be kept in saved registers, each of
// them in every frame.  So a frame holds only the edge range and the mark
// (32 bytes with its return address), and in the sanitizer build, where each
// local gets padding of its own, a level stays within the few hundred bytes
// that dfs_level states.
[[gnu::noinline]] void answer_queries(int v) {
  kth_answers(all[v].data(), all[v].data() + all[v].size());
}

// Unites the components of the join of edge entry e, unless they are one.
[[gnu::noinline]] void join(const entry& e) {
  int a = get_root(t[e.second.first]);
  int b = get_root(t[e.second.second]);
  if (a != b) unite(a, b);
}

}  // namespace

void dfs(int v) {
  answer_queries(v);
  // g[v] does not change during the walk: a plain pointer range.
  const entry* e = g[v].data();
  const entry* end = e + g[v].size();
  if (e == end) return;
  undo_mark m = take_mark();
  for (; e != end; e++) {
    join(*e);
    dfs(e->first);
    roll_back(m);
  }
}

void solve() {
  build_forest();
  dfs(0);
}
