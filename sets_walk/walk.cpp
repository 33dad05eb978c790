#include "walk.h"

#include "dsu.h"
#include "query_counts.h"
#include "version_log.h"

// Runs before d is built (one translation unit initialises in order).
static const bool d_on_huge_pages = (hint_huge_pages(&d, sizeof d), true);
dsu d;

void roll_back(std::size_t mark) {
  while (d.ops.size() > mark) d.undo_join();
}

void dfs(int v, bool connected) {
  for (const entry& e : all[v]) {
    const int k = e.second.second;
    if (connected) {
      ans[e.first] = k >= 1 && k <= n ? k : -1;
    } else {
      const int r = d.find_root(e.second.first);
      ans[e.first] = k < 1 || k > -d.parent[r] ? -1 : d.kth_smallest(r, k);
    }
  }
  const std::size_t mark = d.ops.size();
  for (const entry& e : g[v]) {
    const int c = e.first;
    if (cnt_gets[c] == 0) continue;
    if (connected) {
      dfs(c, true);
      continue;
    }
    const int rx = d.find_root(e.second.first);
    const int ry = d.find_root(e.second.second);
    if (rx != ry) {
      if (-d.parent[rx] - d.parent[ry] == n) {
        dfs(c, true);
        continue;
      }
      d.join_roots(rx, ry);
    }
    dfs(c, false);
    roll_back(mark);
  }
}

void solve() {
  for (int i = 0; i < n; i++) {
    d.parent[i] = -1;
    d.sets[i].insert(i + 1);
  }
  calc_cnt_gets(0);
  dfs(0, false);
}
