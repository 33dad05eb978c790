// The block sweep: one walk of the pruned version tree per block of 8000
// vertex indices, over the counting union-find of dsu.h.
//
// Blocks [L, R) are swept lowest first.  At each node dfs(v) first goes over
// the queries still unanswered: a query whose remaining k exceeds the number
// f of its component's members in the block has k reduced by f (stored back
// in the query entry) and waits for a later block; otherwise its answer lies
// in this block: L + k when the component holds the whole block, else found
// by scanning the block upward for members of the component.  k < 1 has no
// k-th smallest vertex: it is never scanned for and its slot keeps -1.  Then
// for each child: join its edge's two vertices (unless one component
// already), walk the child, undo back to the mark taken before the first
// child.
//
// A run of nodes with one child each is walked in a loop and rolled back in
// one go when the walk below it is done: the same joins and undos in the
// same order, with recursion only at nodes of two children or more.
//
// Cost per block: one root walk per unanswered query and two per edge, plus
// at most one scan of the block (8000 root walks) per query over the whole
// sweep; the O(n) reset between blocks.  Stack: one frame per fork on the
// path.  Checked by the block_sweep tests (among them a log of runs and
// forks against a replay of each query's path) and, against the other
// programs and the brute-force reference, by the stress test.
#pragma once

#include "big_stack.h"

constexpr int BLOCK = 8000;

// The current block of vertex indices, [L, R), R = L + BLOCK.
extern int L, R;

void dfs(int v);

// The most stack one fork of the tree takes in dfs() (see big_stack.h).  It
// recurses only at forks, so the stack is sized from the most forks on one
// path, and a fork takes one frame of dfs() (48 bytes with g++ and up to 64
// with clang++ when optimised, 64 to 72 at -O0, 80 in the sanitizer build); what
// it calls returns before the next fork and counts in the fixed part, as
// does the first frame.
constexpr level_bytes dfs_level = {64, 128, 160};

// Every vertex index below n alone; block_cnt 1 inside [L, R), else 0.
void reset_block();

// The sweep for the log that has been read: count and prune the tree, every
// answer -1, then reset_block() and dfs(0) for L = 0, 8000, ... while L < n.
void solve();
