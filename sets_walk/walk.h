// The walk of the version tree over the union-find with order-statistic sets.
//
// dfs(v, connected) answers the queries of node v, takes one undo mark, and
// walks the children whose subtree holds a query: outside connected mode it
// joins the two roots of the child's edge (unless they are one already),
// walks the child and rolls the journal back to the mark.  A join that would
// put all n vertices into one component is not applied: the child's whole
// subtree is walked in connected mode, where a query answers k for
// 1 <= k <= n and -1 otherwise, and nothing is joined or undone.  k < 1
// answers -1 in either mode.  Recursion once per tree level.  Checked by the
// sets_walk tests and, against the other programs and the brute-force
// reference, by the stress test.
#pragma once

#include "big_stack.h"

void dfs(int v, bool connected);

// The most stack one tree level of dfs() takes (see big_stack.h).
constexpr level_bytes dfs_level = {96, 160, 160};

// Set-up and walk for the log that has been read: every vertex alone with its
// own number, calc_cnt_gets(0), dfs(0, false).
void solve();
