#include "query_counts.h"

#include <memory>
#include <utility>

int cnt_gets[MAXN];

namespace {

// Drops the entries whose child counts 0: each is exchanged with the last
// entry, the last is removed, and the same position is examined again.
void prune_edges(entry_list& edges) {
  for (std::size_t i = 0; i < edges.size();) {
    if (cnt_gets[edges[i].first] == 0) {
      std::swap(edges[i], edges.back());
      edges.pop_back();
    } else {
      i++;
    }
  }
}

// The count runs without recursion, on a path of its own: the nodes from
// the start node down to the one being counted, each with the position of
// its next edge entry.  8 bytes a level in a fixed array instead of a frame
// of the call stack (at -O3 the compiler inlined the recursion into itself
// and a level took 304 bytes), so the count needs no stack of its own
// whatever the depth of the tree.  The array is taken from the heap for the
// count alone and given back before the walk, which then has its room.
struct level {
  int v;
  int next;
};

}  // namespace

// A node's count starts as its own queries and gains each child's count
// when the child is done, which is after the child's own subtree; so a
// node's count is final when it is left, and only then are its edges pruned
// (they read the children's final counts).  Each list is pruned exactly as
// by the recursive count; only g of the node being left changes, never a
// list still being gone through further up.
void calc_cnt_gets(int v, bool prune) {
  // A path holds at most every node once; only the levels it reaches are
  // touched.
  const std::unique_ptr<level[]> path(new level[MAXN]);
  int depth = 0;
  path[0] = {v, 0};
  cnt_gets[v] = static_cast<int>(all[v].size());
  for (;;) {
    level& top = path[depth];
    const entry_list& edges = g[top.v];
    if (static_cast<std::size_t>(top.next) < edges.size()) {
      const int child = edges[top.next].first;
      cnt_gets[child] = static_cast<int>(all[child].size());
      path[++depth] = {child, 0};
      continue;
    }
    if (prune) prune_edges(g[top.v]);
    if (depth == 0) return;
    level& up = path[--depth];
    cnt_gets[up.v] += cnt_gets[top.v];
    up.next++;
  }
}
