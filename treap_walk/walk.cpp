#include "walk.h"

#include "forest.h"

void dfs(int v) {
  for (const entry& e : all[v]) ans[e.first] = kth_in_component(e.second.first, e.second.second);
  if (g[v].empty()) return;
  undo_mark m = take_mark();
  for (const entry& e : g[v]) {
    treap* a = get_root(t[e.second.first]);
    treap* b = get_root(t[e.second.second]);
    if (a != b) unite(a, b);
    dfs(e.first);
    roll_back(m);
  }
}

void solve() {
  build_forest();
  dfs(0);
}
