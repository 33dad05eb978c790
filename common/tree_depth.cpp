#include "tree_depth.h"

#include "version_log.h"

static int depth[MAXN];

int tree_depth() {
  int deepest = 0;
  depth[0] = 0;
  for (int v = 0; v <= cnt_joins; v++) {
    const int below = depth[v] + 1;
    for (const entry& e : g[v]) depth[e.first] = below;
    if (!g[v].empty() && below > deepest) deepest = below;
  }
  return deepest;
}
