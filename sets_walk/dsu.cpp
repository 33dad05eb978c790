/*
 * Applies joins by copying the smaller set into the larger, and undoes them newest first to
 * restore sizes and sets.
 */
#include "dsu.h"

#include <cassert>

// Runs before d is built (one translation unit initialises in order).
static const bool d_on_huge_pages = (hint_huge_pages(&d, sizeof d), true);
dsu d;

int dsu::kth_smallest(int r, int k) const {
  assert(parent[r] < 0 && 1 <= k && k <= -parent[r]);
  return *sets[r].find_by_order(static_cast<std::size_t>(k - 1));
}

void dsu::join_roots(int rx, int ry) {
  assert(rx != ry && parent[rx] < 0 && parent[ry] < 0);
  int a = rx, s = ry;
  if (-parent[ry] < -parent[rx]) std::swap(a, s);
  ops.push_back({a, s});
  // Sizes are negative, so -3 and -2 give -5; parent[a] must be read before it becomes an index.
  parent[s] += parent[a];
  parent[a] = s;
  ordered_set& into = sets[s];
  for (int value : sets[a]) into.insert(value);
}

void dsu::undo_join() {
  assert(!ops.empty());
  int a = ops.back().first, s = ops.back().second;
  int m = static_cast<int>(sets[a].size());
  parent[a] = -m;
  // Later joins are already undone, so s is a root here and this changes a size, not an index.
  parent[s] += m;
  ordered_set& from = sets[s];
  for (int value : sets[a]) from.erase(value);
  ops.pop_back();
}

void dsu::roll_back(std::size_t mark) {
  while (ops.size() > mark) undo_join();
}
