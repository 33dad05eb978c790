#include "walk.h"

#include "forest.h"

namespace {

// Kept out of dfs(), which has one frame per tree level (up to half a million
// of them): inlined, the loop's locals would make every frame bigger, and in
// the sanitizer build, where each local gets padding of its own, too big for
// the 256 MiB stack at full depth.
[[gnu::noinline]] void answer_queries(int v) {
  for (const entry& e : all[v]) ans[e.first] = kth_in_component(e.second.first, e.second.second);
}

}  // namespace

void dfs(int v) {
  answer_queries(v);
  // g[v] does not change during the walk: a plain pointer range keeps the
  // frame small.
  const entry* e = g[v].data();
  const entry* end = e + g[v].size();
  if (e == end) return;
  undo_mark m = take_mark();
  for (; e != end; e++) {
    treap* a = get_root(t[e->second.first]);
    treap* b = get_root(t[e->second.second]);
    if (a != b) unite(a, b);
    dfs(e->first);
    roll_back(m);
  }
}

void solve() {
  build_forest();
  dfs(0);
}
