#include "walk.h"

#include "dsu.h"
#include "query_counts.h"
#include "version_log.h"

// The loops run over plain pointers: with the sanitizers on, iterator
// objects would each take a slot in every level's frame, and the deepest
// chain is half a million levels.
void dfs(int v, bool connected) {
  for (const entry *q_it = all[v].data(), *q_end = q_it + all[v].size(); q_it != q_end; ++q_it) {
    const entry& e = *q_it;
    const int k = e.second.second;
    if (connected) {
      ans[e.first] = k >= 1 && k <= n ? k : -1;
    } else {
      const int r = d.find_root(e.second.first);
      ans[e.first] = k < 1 || k > -d.parent[r] ? -1 : d.kth_smallest(r, k);
    }
  }
  const std::size_t mark = d.ops.size();
  for (const entry *g_it = g[v].data(), *g_end = g_it + g[v].size(); g_it != g_end; ++g_it) {
    const entry& e = *g_it;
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
    d.roll_back(mark);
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
