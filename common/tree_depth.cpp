#include "tree_depth.h"

#include "version_log.h"

static int node_depth[MAXN];

int tree_depth() {
  int deepest = 0;
  node_depth[0] = 0;
  for (int v = 0; v <= cnt_joins; v++) {
    const int below = node_depth[v] + 1;
    for (const entry& e : g[v]) node_depth[e.first] = below;
    if (!g[v].empty() && below > deepest) deepest = below;
  }
  return deepest;
}
