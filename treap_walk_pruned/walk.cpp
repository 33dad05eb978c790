#include "walk.h"

#include "forest.h"
#include "query_counts.h"

namespace {

// The queries are kept out of dfs() itself (as is the forest's rollback):
// dfs() has one frame per walked tree level, up to half a million of them,
// and the loop's locals would make every one of those frames bigger.  In the
// sanitizer build each of them gets padding of its own, and inlined here they
// would more than triple the frame (about 600 bytes against 190), beyond what
// the 256 MiB stack holds at full depth.
[[gnu::noinline]] void answer_queries(int v, bool connected) {
  for (const entry& e : all[v]) {
    int k = e.second.second;
    ans[e.first] = connected ? (k >= 1 && k <= n ? k : -1) : kth_in_component(e.second.first, k);
  }
}

}  // namespace

void dfs(int v, bool connected) {
  answer_queries(v, connected);
  // A plain pointer range, for the same reason: g[v] does not change while
  // the walk runs.
  const entry* e = g[v].data();
  const entry* end = e + g[v].size();
  if (e == end) return;
  undo_mark m = take_mark();
  for (; e != end; e++) {
    int c = e->first;
    if (cnt_gets[c] == 0) continue;
    if (connected) {
      dfs(c, true);
      continue;
    }
    treap* a = get_root(t[e->second.first]);
    treap* b = get_root(t[e->second.second]);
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
