// Union-find by size whose roots own order-statistic sets of vertex numbers.
//
// parent[v] is minus the component's size at a root and the index of the
// vertex it was attached under elsewhere; paths are never compressed, so
// union by size keeps every root walk within 1 + log2(n) steps and
// find_root() writes nothing.  sets[r] holds the vertex numbers of r's
// component while r is a root.  A join copies the smaller component's set
// into the larger one's and leaves the copied set as it was; ops records
// (attached root, surviving root) per join, and undo_join() takes the size to
// restore and the values to erase from that intact set.  A vertex number is
// therefore held by at most 1 + log2(n) sets at once.
//
// Cost: join_roots() and undo_join() make one insertion or erase per vertex
// of the smaller component, O(m log n); find_root() is O(log n);
// kth_smallest() is one lookup by order, O(log n).  The sets are GNU's
// policy-based red-black trees with order statistics, their nodes kept in
// node_pool.  The operations that touch the sets live in dsu.cpp, out of
// line, so that the recursive walk's frame stays small.  Verified by the
// sets_walk tests (tie-break, exact undo, state after a whole walk) and by
// the stress test against the other programs.
#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "node_pool.h"
#include "version_log.h"

using ordered_set =
    __gnu_pbds::tree<int, __gnu_pbds::null_type, std::less<int>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update, pool_allocator<char>>;

struct dsu {
  int parent[MAXN];
  ordered_set sets[MAXN];
  std::vector<std::pair<int, int>> ops;

  int find_root(int v) const {
    while (parent[v] >= 0) v = parent[v];
    return v;
  }

  // The k-th smallest vertex number of root r's component, 1 <= k <= size.
  int kth_smallest(int r, int k) const;

  // Joins two distinct roots, rx the root of the join's x and ry of its y:
  // rx goes under ry unless ry's component is strictly smaller.
  void join_roots(int rx, int ry);

  // Reverses the newest join and drops its record.
  void undo_join();

  // Undoes joins until ops holds mark records.
  void roll_back(std::size_t mark);
};

extern dsu d;
