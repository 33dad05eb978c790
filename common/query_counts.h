// Query counts per version subtree, and the pruning of query-free subtrees.
//
// cnt_gets[v] is the number of query entries at node v and below.  The walks
// use it to leave out subtrees that hold no query: either by testing the
// count of each child as they go, or by pruning those children from g once.
// One visit per node and edge entry, without recursion: the path from the
// start node is kept in an array of its own, 8 bytes a level, so the count takes
// no stack whatever the depth.  Checked by the unit tests and, through the
// programs that use it, by the stress test.
#pragma once

#include "version_log.h"

extern int cnt_gets[MAXN];

// Fills cnt_gets for node v and every node below it.  With prune set, also
// removes from each g[u] below v (v included) the edge entries whose child
// counts 0: the entry is exchanged with the last one, the last is dropped, and
// the same position is examined again, so the list never shifts.
void calc_cnt_gets(int v, bool prune = false);
