// The block sweep: one walk of the pruned version tree per block of 8000
// vertex indices, over the counting union-find of dsu.h, along the tree as
// walk_order.h lays it out.
//
// Blocks [L, R) are swept lowest first.  At each node the walk first goes
// over the queries still unanswered: a query whose remaining k exceeds the
// number f of its component's members in the block has k reduced by f
// (stored back in its walk_query) and waits for a later block; otherwise its
// answer lies in this block: L + k when the component holds the whole
// block, else found by scanning the block upward for members of the
// component.  An answered query's k is set to 0, so that later blocks pass
// over it on its k alone; k < 1 has no k-th smallest vertex and is never
// looked at either, and its slot keeps -1.  Before each node the walk undoes
// the joins of the nodes it leaves (newest first, back to the state of the
// node's parent) and joins the node's edge (unless one component already):
// the joins and undos of a depth-first walk, in its order.
//
// The walk reads its steps in sequence and asks for the parents of the two
// vertices of the step 8 ahead, so that the first link of their root walks
// is at hand when it gets there.
//
// Cost per block: one root walk per unanswered query and two per edge, plus
// at most one scan of the block per query over the whole sweep (a root walk
// per attached vertex of the block, one bit test per 64 other vertices); the
// O(n) reset between blocks.  No recursion: the stack is the same whatever
// the depth of the tree.  Checked by the block_sweep tests
// (among them a log of runs and forks against a replay of each query's path)
// and, against the other programs and the brute-force reference, by the
// stress test.
#pragma once

#include "big_stack.h"

constexpr int BLOCK = 8000;

// The current block of vertex indices, [L, R), R = L + BLOCK.
extern int L, R;

// The walk of the laid-out tree for the current block; leaves the union-find
// as it found it.
void walk_block();

// The walk does not recurse: it needs no stack per level.
constexpr level_bytes walk_level = {0, 0, 0};

// Every vertex index below n alone; block_cnt 1 inside [L, R), else 0.
void reset_block();

// The sweep for the log that has been read: count and prune the tree, lay it
// out, every answer -1, then reset_block() and walk_block() for L = 0, 8000,
// ... while L < n.
void solve();
