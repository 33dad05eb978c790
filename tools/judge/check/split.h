// The split task's answers: whether an array splits into two rings at all,
// and whether a printed split is one.
//
// A split of a[0 .. n-1] is a shared element s and two rings through it,
// s r[1] .. r[i] and s t[1] .. t[m], with i, m >= 2 and i + m + 1 = n, that
// use every element once (s once) and have no two equal neighbours, each ring
// closed back to s.
//
// Whether one exists depends only on the counts of the values.  Let
// T = floor((n + 1) / 2), except T = 2 for n = 5; a split exists exactly when
// n >= 5, no value appears more than T times and some value appears at most
// T - 1 times.
//
// Why.  A ring of L >= 3 elements has no equal neighbours exactly when no
// value fills more than floor(L/2) places (fill the even places, then the odd
// ones, with the values grouped, the most frequent first).  The rings have
// a + b = n + 1 places with a, b >= 3 (s counts in both); a value can fill at
// most floor(a/2) + floor(b/2) <= T of them, which is floor((n+1)/2) when a
// and b can both be even or n is even, and 2 for n = 5 (a = b = 3).  So
// every count is at most T, and the shared value, which takes one place more
// than its count, at most T - 1.  Conversely, share a value of least count
// and take a, b as equal as parity allows, both even when n is odd and at
// least 7; with p = floor(a/2), q = floor(b/2), p + q = T.  Putting x_w copies
// of each value w on ring a (at least one copy of s on each ring) works when
// every x_w <= p and every count minus x_w <= q; such x_w summing to a exist
// exactly when sum min(c_w, p) >= a and sum min(c_w, q) >= b, and both hold:
// with three or more counts of at least p the sum is >= 3p >= a, with two it
// is 2p plus the other elements (at least one unless both counts are T), with
// fewer it is at least p + n - T >= a; the same for q and b.  For n = 5 the
// rings are s u v and s w x, which need three distinct values: counts
// (2,2,1), (2,1,1,1), (1,1,1,1,1), the ones the rule admits.
//
// Cost: why_no_split() sorts, O(n log n); split_fault() O(n log n).
// Verified by tests/check against an exhaustive search over every multiset
// of up to 14 elements, and by the table of check's decisions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace check {

// The largest number of places one value can fill on the two rings of n
// elements, T above.
std::int64_t ring_capacity(std::int64_t n);

// Empty when some split of values exists; else why none does.
std::string why_no_split(std::vector<int> values);

// Empty when i, m and printed (ring one, the shared element, ring two) form a
// split of values; else the first fault found.
std::string split_fault(const std::vector<int>& values, std::int64_t i, std::int64_t m,
                        const std::vector<int>& printed);

}  // namespace check
