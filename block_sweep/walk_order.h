// The pruned version tree laid out in the order of its walk, once, for the
// walks of every block.
//
// The sweep walks the same tree once per block, depth-first, children in
// the order of g.  Read through g and all, every node visited costs two list
// headers and their records, each somewhere else in memory; laid out here it
// is one record read in sequence, and the queries of the walk follow each
// other in one array.  steps[i] is the i-th node of the walk (step 0 is node
// 0): the edge entry's two vertex indices that lead into it, its depth (node
// 0 at 0, so the walk undoes, before entering it, the joins of every node
// deeper than its parent), and the end in queries of the query entries of
// the steps up to it (those of step i are queries[steps[i - 1].queries_end
// .. steps[i].queries_end)).  queries holds the answer slot, the vertex
// index and the rank still to be found of each query entry, in the order of
// the walk and within a node in list order; its k is the one the sweep
// reduces block by block, in place of the k field of all.
//
// Cost: one pass over the pruned tree, O(nodes + queries), and 16 bytes a
// node and 12 a query beside the lists; its path is kept in an array of its
// own, so it takes no stack whatever the depth.  Verified by the block_sweep
// tests (a log of runs and forks walked against a replay of each path) and
// by the stress test.
#pragma once

#include "version_log.h"

struct walk_step {
  int x, y;
  int depth;
  int queries_end;
};

struct walk_query {
  int slot;
  int x;
  int k;
};

// Steps and queries read ahead of the walk, for its prefetches, fall into
// padding that names no vertex.
constexpr int STEP_PAD = 64;

extern walk_step steps[MAXN + STEP_PAD];
extern walk_query queries[MAXN + STEP_PAD];
// The number of steps laid out: the nodes of the pruned tree.
extern int step_count;

// Lays out the tree below node 0 as it stands in g (pruned already) with the
// queries of all.
void lay_out_walk();
