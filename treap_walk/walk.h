// The plain walk of the version tree over the journaled treap forest.
//
// dfs(v) answers the queries of node v, then for each child: unites the two
// components of its join (unless they are one already), walks the child and
// rolls the forest back to the mark taken before the first child.  Every node
// is walked.  Recursion once per tree level.  Checked against the
// brute-force reference by the stress test.
#pragma once

#include "big_stack.h"

void dfs(int v);

// The most stack one tree level of dfs() takes (see big_stack.h).
constexpr level_bytes dfs_level = {32, 128, 192};

// Set-up and walk for the log that has been read: build the forest, dfs(0).
void solve();
