#include "tree_depth.h"

#include <memory>

#include "version_log.h"

// The depth of each node lives in an array taken from the heap for the pass
// alone and given back before the walk, which then has its room.
int tree_depth(bool forks_only) {
  const std::unique_ptr<int[]> node_depth(new int[static_cast<std::size_t>(cnt_joins) + 1]);
  int deepest = 0;
  node_depth[0] = 0;
  for (int v = 0; v <= cnt_joins; v++) {
    const int below = node_depth[v] + (forks_only ? g[v].size() > 1 : 1);
    for (const entry& e : g[v]) node_depth[e.first] = below;
    if (!g[v].empty() && below > deepest) deepest = below;
  }
  return deepest;
}
