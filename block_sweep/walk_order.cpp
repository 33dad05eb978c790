#include "walk_order.h"

#include <cstddef>

walk_step steps[MAXN + STEP_PAD];
walk_query queries[MAXN + STEP_PAD];
int step_count;

namespace {

// The path of the layout: node and next edge entry of each level.
struct layout_level {
  int node;
  unsigned next;
};
layout_level path[MAXN];

int queries_laid;

void lay_out_node(int v, int x, int y, int depth) {
  for (const entry& e : all[v]) queries[queries_laid++] = {e.first, e.second.first, e.second.second};
  steps[step_count++] = {x, y, depth, queries_laid};
}

}  // namespace

void lay_out_walk() {
  step_count = queries_laid = 0;
  lay_out_node(0, 0, 0, 0);
  int top = 0;
  path[0] = {0, 0};
  while (top >= 0) {
    layout_level& at = path[top];
    const entry_list& kids = g[at.node];
    if (at.next == kids.size()) {
      top--;
      continue;
    }
    const entry& e = kids[at.next++];
    lay_out_node(e.first, e.second.first, e.second.second, top + 1);
    path[++top] = {e.first, 0};
  }
  // What the walk reads ahead of its last step: no vertex, no query.
  for (int i = step_count; i < step_count + STEP_PAD; i++) steps[i] = {0, 0, 0, queries_laid};
  for (int i = queries_laid; i < queries_laid + STEP_PAD; i++) queries[i] = {0, 0, 0};
}
