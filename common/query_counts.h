// Query counts per version subtree, and the pruning of query-free subtrees.
//
// cnt_gets[v] is the number of query entries at node v and below.  The walks
// use it to leave out subtrees that hold no query: either by testing the
// count of each child as they go, or by pruning those children from g once.
// One visit per node and edge entry; recursion once per tree level, so it
// runs on the programs' big stack.  Checked by the unit tests and, through
// the programs that use it, by the stress test.
#pragma once

#include "big_stack.h"
#include "version_log.h"

extern int cnt_gets[MAXN];

// Fills cnt_gets for node v and every node below it.  With prune set, also
// removes from each g[u] below v (v included) the edge entries whose child
// counts 0: the entry is exchanged with the last one, the last is dropped, and
// the same position is examined again, so the list never shifts.
void calc_cnt_gets(int v, bool prune = false);

// The most stack one tree level of calc_cnt_gets() takes (see big_stack.h).
constexpr level_bytes calc_cnt_gets_level = {128, 160};
