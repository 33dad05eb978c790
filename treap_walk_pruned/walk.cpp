#include "walk.h"

#include "forest.h"
#include "query_counts.h"

void dfs(int v, bool connected) {
  for (const entry& e : all[v]) {
    int k = e.second.second;
    ans[e.first] = connected ? (k >= 1 && k <= n ? k : -1) : kth_in_component(e.second.first, k);
  }
  if (g[v].empty()) return;
  undo_mark m = take_mark();
  for (const entry& e : g[v]) {
    int c = e.first;
    if (cnt_gets[c] == 0) continue;
    if (connected) {
      dfs(c, true);
      continue;
    }
    treap* a = get_root(t[e.second.first]);
    treap* b = get_root(t[e.second.second]);
    if (a != b) {
      // This join would leave one component of all n vertices: everything
      // below is answered from k alone and the forest stays as it is.
      if (a->size + b->size == n) {
        dfs(c, true);
        continue;
      }
      unite(a, b);
    }
    dfs(c, false);
    roll_back(m);
  }
}

void solve() {
  build_forest();
  calc_cnt_gets(0);
  dfs(0, false);
}
