#include "query_counts.h"

#include <utility>

int cnt_gets[MAXN];

namespace {

// Drops the entries whose child counts 0: each is exchanged with the last
// entry, the last is removed, and the same position is examined again.
// Out of line, so that its locals stay out of the frames of the recursion.
[[gnu::noinline]] void prune_edges(entry_list& edges) {
  for (std::size_t i = 0; i < edges.size();) {
    if (cnt_gets[edges[i].first] == 0) {
      std::swap(edges[i], edges.back());
      edges.pop_back();
    } else {
      i++;
    }
  }
}

}  // namespace

void calc_cnt_gets(int v, bool prune) {
  // One frame per tree level, up to half a million: a plain pointer range
  // over g[v] (which only the children's own pruning could change, and that
  // touches their lists, not this one) keeps the frame small.
  int count = static_cast<int>(all[v].size());
  const entry* e = g[v].data();
  const entry* end = e + g[v].size();
  for (; e != end; e++) {
    calc_cnt_gets(e->first, prune);
    count += cnt_gets[e->first];
  }
  cnt_gets[v] = count;
  if (prune) prune_edges(g[v]);
}
