// gen's families for shuffle_split's task: "n k g", then the array on one
// line.  N is n (0 .. max_split_n), Q the number of distinct values (at least 1),
// each "-" for the family's own choice.
//
// Whether an array splits depends only on the counts of its values: with
// T = floor((n + 1) / 2) (T = 2 for n = 5), a split exists exactly when
// n >= 5, no value appears more than T times and some value at most T - 1
// times.  split-bound puts one value's count at T - 1, T and T + 1, or every
// value at T, so both sides of that rule come up; the arrays stay small or
// have few equal values, so that a search by shuffling meets a split within
// a few thousand attempts wherever one exists.  Costs: O(n) draws.
// Verified by tests/validate (the strict layout of every family) and by
// stress on the reference (check judges its every answer).
#pragma once

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "gen_log.h"

namespace gen_log {

using contract::max_split_n;

// The test as a log_builder's text: its header line is rewritten to
// "n k g" and the array follows on one line.
inline log_ptr split_test(rng& r, const std::vector<long long>& a) {
  auto b = std::make_unique<log_builder>(0, 0, 0);
  b->out.buf.clear();
  b->out.line(static_cast<long long>(a.size()), r.range(INT_MIN, INT_MAX), r.range(INT_MIN, INT_MAX));
  for (std::size_t i = 0; i < a.size(); i++) {
    if (i) b->out.buf += ' ';
    b->out.num(a[i]);
  }
  if (!a.empty()) b->out.buf += '\n';
  return b;
}

// d distinct values: small ones, the 32-bit ends and any others.
inline std::vector<long long> split_values(rng& r, int d) {
  static const long long ends[] = {INT_MIN, INT_MAX, -1, 0, 1, INT_MIN + 1, INT_MAX - 1};
  std::vector<long long> v;
  std::set<long long> seen;
  while (static_cast<int>(v.size()) < d) {
    long long w = r.range(0, 9);
    long long x = w < 6 ? r.range(-3, 20) : w < 8 ? ends[r.range(0, 6)]
                                                  : r.range(INT_MIN, INT_MAX);
    if (seen.insert(x).second) v.push_back(x);
  }
  return v;
}

// --------------------------------------------------------- split-small ---

// n 0 .. 12 (below 5 one time in ten), values from 1 .. 4 distinct ones.
inline log_ptr split_small_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : static_cast<int>(r.chance(1, 10) ? r.range(0, 4) : r.range(5, 12));
  int d = s.has_q ? s.q : static_cast<int>(r.range(1, 4));
  std::vector<long long> pool = split_values(r, d), a;
  for (int i = 0; i < n; i++) a.push_back(pool[r.range(0, d - 1)]);
  return split_test(r, a);
}

// --------------------------------------------------------- split-bound ---

// n 5 .. 12 with one value's count at the edge of the rule: T - 1 (a split,
// that value never the shared one), T (a split only when some other value
// is rarer), T + 1 (none), or, for even n, two values T times each (none).
// The other places take values from Q distinct ones (default 1 .. n).
inline log_ptr split_bound_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : static_cast<int>(r.range(5, 12));
  int bound = n == 5 ? 2 : (n + 1) / 2;
  long long shape = r.range(0, n % 2 == 0 ? 3 : 2);
  int c = std::min(n, shape == 0 ? bound - 1 : shape == 1 || shape == 3 ? bound
                                                                        : bound + 1);
  int d = s.has_q ? s.q : static_cast<int>(r.range(1, std::max(1, n - c)));
  std::vector<long long> pool = split_values(r, d + 2), a;
  for (int i = 0; i < c; i++) a.push_back(pool[0]);
  for (int i = c; i < n; i++) a.push_back(shape == 3 ? pool[1] : pool[2 + r.range(0, d - 1)]);
  r.shuffle(a);
  return split_test(r, a);
}

// -------------------------------------------------------- split-medium ---

// n 13 .. 2000 whose values come about twice each (Q distinct, default
// n/2 .. n), so that splits are frequent among the arrangements.
inline log_ptr split_medium_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : static_cast<int>(r.range(13, 2000));
  int d = s.has_q ? s.q : static_cast<int>(r.range(std::max(1, n / 2), std::max(1, n)));
  std::vector<long long> pool = split_values(r, d), a;
  for (int i = 0; i < n; i++) a.push_back(pool[i < d ? i : r.range(0, d - 1)]);
  r.shuffle(a);
  return split_test(r, a);
}

// ---------------------------------------------------------- split-sizes ---

// n at the sizes around 2^7, 2^8, 2^15 and 2^16 (127, 128, 129, 255, 256,
// 257, 32767, 32768, 32769, 65535, 65536, 65537), where an index or a count
// kept in 8 or 16 bits wraps, with Q distinct values (default n or any
// number from n/2 up; taken as at least n/2, so that no value comes more
// than twice and splits stay frequent, and at most n).  0, -2^31 and 2^31 - 1 are among the values and
// stand at both ends of the array and around the first split points (index
// 1, 2, 3) and the last ones (n - 3, n - 2).
inline log_ptr split_sizes_family(rng& r, const sizes& s) {
  static const int sizes_near[] = {127, 128, 129, 255, 256, 257, 32767, 32768, 32769, 65535, 65536, 65537};
  int n = s.has_n ? s.n : sizes_near[r.range(0, sizeof sizes_near / sizeof sizes_near[0] - 1)];
  int d = s.has_q ? s.q : static_cast<int>(r.chance(1, 2) ? n : r.range((n + 1) / 2, n));
  d = clamped(d, (n + 1) / 2, std::max(n, 1));
  static const long long ends[] = {0, INT_MIN, INT_MAX};
  std::vector<long long> pool(ends, ends + std::min(d, 3)), a;
  std::set<long long> seen(pool.begin(), pool.end());
  while (static_cast<int>(pool.size()) < d) {
    long long x = r.chance(1, 2) ? r.range(-1000, 1000000) : r.range(INT_MIN, INT_MAX);
    if (seen.insert(x).second) pool.push_back(x);
  }
  for (int i = 0; i < n; i++) a.push_back(pool[i < d ? i : r.range(0, d - 1)]);
  r.shuffle(a);
  // The three ends of the range to the places where the search looks first.
  const int spots[] = {0, n - 1, 1, 2, 3, n - 3, n - 2};
  for (int t = 0; t < static_cast<int>(pool.size()) && t < 3; t++) {
    int at = spots[r.range(0, sizeof spots / sizeof spots[0] - 1)];
    if (at < 0 || at >= n) continue;
    auto it = std::find(a.begin(), a.end(), pool[t]);
    if (it != a.end()) std::swap(*it, a[at]);
  }
  return split_test(r, a);
}

}  // namespace gen_log
