#include "query_counts.h"

#include <utility>

int cnt_gets[MAXN];

void calc_cnt_gets(int v, bool prune) {
  cnt_gets[v] = static_cast<int>(all[v].size());
  for (const entry& e : g[v]) {
    calc_cnt_gets(e.first, prune);
    cnt_gets[v] += cnt_gets[e.first];
  }
  if (!prune) return;
  std::vector<entry>& edges = g[v];
  for (std::size_t i = 0; i < edges.size();) {
    if (cnt_gets[edges[i].first] == 0) {
      std::swap(edges[i], edges.back());
      edges.pop_back();
    } else {
      i++;
    }
  }
}
