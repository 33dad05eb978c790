// The one reader of the input contract, shared by validate and brute.
//
// Keeps nothing between calls; reads its input once, in one pass,
// costing O(bytes) time and O(q) memory for the operations it returns.
// It stops at the first breach and throws a `violation` naming it: the
// number's place (operation and field, or element), its token and line,
// its value and the bound it breaks.
//
// The contract: whitespace-separated integers (space, tab, LF, CR, VT, FF,
// the characters that formatted stream input skips) in canonical decimal
// form (an optional minus sign, no plus sign, no leading zeros, no "-0")
// within the 32-bit signed range, nothing but whitespace after the last.
// Query programs: 0 <= n <= max_n, 0 <= q <= max_q, any group; then q
// operations, code 1 "x k" with 1 <= x <= n and k >= 1, code 2 "x y" with
// 1 <= x, y <= n, any other code "j" with 0 <= j <= max_j.  shuffle_split:
// 0 <= n <= max_split_n, any k and g, then n integers.  The bounds are the
// problems' (problems/NAME/problem.toml, through problem_params.h).
//
// The strict layout adds what an official test looks like: one space
// between the numbers of a line, the header on a line of its own, then one
// operation a line (the whole array on one line for shuffle_split), every
// line ended by LF, nothing after the last one.  A breach of the layout is
// named by the byte where it happens: line, column and byte, from 1.
//
// Verified by the tables of tests/validate (validate and brute read the same
// cases) and by every family of gen, in the strict layout.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "problem_params.h"

namespace contract {

constexpr int max_n = versionwalks::max_n;
constexpr int max_q = versionwalks::max_q;
constexpr int max_j = versionwalks::max_j;
constexpr int max_split_n = tworings::max_n;

struct violation : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One operation: code 1 query (a = x, b = k), code 2 join (a = x, b = y),
// any other code a return to operation a.
struct op {
  int code, a, b;
};

struct query_test {
  int n = 0, q = 0, group = 0;
  std::vector<op> ops;  // operation i at ops[i - 1]
};

// Reads a test of the query programs from standard input.  With `any_k`
// a query's k may be any 32-bit value (k < 1 is the one input outside the
// limits that the programs answer).
query_test read_query(bool strict, bool any_k);

// Reads a test of shuffle_split from `in` (standard input unless given);
// returns its array.
std::vector<int> read_split(bool strict, std::FILE* in = stdin);

}  // namespace contract
