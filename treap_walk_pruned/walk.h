// The pruned walk of the version tree over the journaled treap forest.
//
// dfs(v, connected) answers the queries of node v, then for each child in
// list order: skips it when its subtree holds no query (cnt_gets of the child
// is 0, tested before anything else); in connected mode walks it in connected
// mode; otherwise looks up the two roots of the child's join and, when they
// differ and their sizes add up to n, walks the child in connected mode
// without uniting anything; else unites them (unless they are one already),
// walks the child and rolls the forest back to the mark taken before the
// first child.  In connected mode every component is the whole vertex set, so
// a query answers k for 1 <= k <= n and -1 otherwise without a look at the
// forest, and no join below is looked up, applied or rolled back.
//
// Cost: one root lookup pair, at most one unite() and its rollback per walked
// edge outside connected mode; O(1) per walked node and query in connected
// mode; nothing for a skipped subtree.  Recursion once per walked tree level.
// Verified by the unit test of the skips, the end-to-end tables, and the
// stress test against treap_walk and the brute-force reference.
#pragma once

#include "big_stack.h"

void dfs(int v, bool connected);

// The most stack one tree level of dfs() takes (see big_stack.h).
constexpr level_bytes dfs_level = {48, 160, 208};

// Set-up and walk for the log that has been read: build the forest, count the
// queries per subtree, dfs(0, false).
void solve();
