// The operation log of the query programs, read into a version tree.
//
// Node 0 is the initial state (every vertex alone); the j-th join of the log
// creates node j as a child of the node current when the join is read.
// all[v] lists the queries asked at node v, g[v] the joins leading out of it,
// both in input order.  Every array has MAXN entries and lives for the whole
// run; the lists only grow while reading.
//
// Records (one type for both lists):
//   query entry  (answer slot, vertex index of x, k as read)
//   edge entry   (child node,  vertex index of x, vertex index of y)
// A vertex index is the vertex number minus one.
#pragma once

#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "list_arena.h"

constexpr int MAXN = 500555;

using entry = std::pair<int, std::pair<int, int>>;

// A growable list of records, the type of every all[v] and g[v].
using entry_list = std::vector<entry, list_allocator<entry>>;

extern int n, q, group;
extern entry_list all[MAXN];
extern entry_list g[MAXN];
extern int versions[MAXN];
extern int ans[MAXN];

// Number of queries read, which is the number of answers to print.
extern int cnt_queries;

// Number of joins read, which is the largest node number.
extern int cnt_joins;

// Reads the header and the q operations and builds the version tree.
// Code 1 is a query (x, k), code 2 a join (x, y), any other code a return
// to the version after operation j.  The input is trusted.
void read_log(std::istream& in);

// Writes ans[0 .. cnt_queries-1], one per line, without flushing.
void print_answers(std::ostream& out);

// Empties the tree and the answers so that another log can be read in the
// same process (tests do this; the programs read one log per run).
void clear_log();
