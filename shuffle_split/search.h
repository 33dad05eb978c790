// The seeded shuffle search of shuffle_split: the bounded draw, the shuffle,
// the split test and the writing of a split.
//
// Everything here works on a generator and an array handed in by the caller,
// so the program's main and the tests drive the same code.  Nothing
// allocates.
//
// Costs: draw() takes one generator output per try and tries again on
// rejection (fewer than two tries on average for every range); shuffle() is
// O(N) draws; first_split() is O(N); attempt() is one shuffle plus, for
// N >= 5, one split test; search() is one elapsed() read per attempt;
// write_split() is O(N).
//
// Verified by tests/shuffle_split: draws on a scripted generator, known
// shuffles of the seeded generator with their output counts, a replay of
// both shuffle paths, first_split() against a ring-by-ring check of every
// small array over three values, the attempt count of a known input, and
// the budget on a substituted clock.
#pragma once

#include <cstdint>
#include <ostream>
#include <utility>

namespace shuffle_split {

// Uniform draw from 0 ... b, by scaling and rejection on unsigned 32-bit
// values: the outputs at or above the largest multiple of (b + 1) scalings
// that fits are thrown away, the rest are divided by the scaling.  For
// b = 2^32 - 1 the output is returned as it comes.
template <class Gen>
inline std::uint32_t draw(Gen& gen, std::uint32_t b) {
  if (b == UINT32_MAX) return static_cast<std::uint32_t>(gen());
  const std::uint32_t range = b + 1;
  const std::uint32_t scaling = UINT32_MAX / range;
  const std::uint32_t limit = range * scaling;
  std::uint32_t x;
  do x = static_cast<std::uint32_t>(gen());
  while (x >= limit);
  return x / scaling;
}

// Shuffles a[0] ... a[n - 1] in place.  While n * n fits below 2^32 each
// draw places two positions: one draw over (j + 1) * (j + 2) outcomes picks
// the partner of j (the quotient) and of j + 1 (the remainder), after one
// single draw for position 1 when n is even.  From n = 65536 on every
// position gets a draw of its own.
template <class Gen>
inline void shuffle(Gen& gen, int* a, int n) {
  if (n == 0) return;
  const std::uint32_t N = static_cast<std::uint32_t>(n);
  if (std::uint64_t(N) * N < (std::uint64_t(1) << 32)) {
    std::uint32_t j = 1;
    if (N % 2 == 0) {
      std::swap(a[1], a[draw(gen, 1)]);
      j = 2;
    }
    for (; j < N; j += 2) {
      const std::uint32_t x = draw(gen, (j + 1) * (j + 2) - 1);
      std::swap(a[j], a[x / (j + 2)]);
      std::swap(a[j + 1], a[x % (j + 2)]);
    }
  } else {
    for (std::uint32_t j = 1; j < N; ++j) std::swap(a[j], a[draw(gen, j)]);
  }
}

// The smallest i in 2 ... n - 3 at which a[0 .. n - 1] splits into the rings
// a[0], a[1], ..., a[i] and a[0], a[i + 1], ..., a[n - 1] with no two equal
// neighbours on either ring, or 0 if there is none.  P is the first index
// that repeats its left neighbour (ring A must end before it), S the last
// index that its right neighbour repeats (ring B must start after it).
// Requires n >= 5.
inline int first_split(const int* a, int n) {
  const int front = a[0];
  if (a[n - 1] == front) return 0;  // ring B would close on an equal pair
  int P = n;
  for (int i = 1; i < n; ++i)
    if (a[i - 1] == a[i]) {
      P = i;
      break;
    }
  int S = 0;
  for (int j = n - 2; j >= 1; --j)
    if (a[j] == a[j + 1]) {
      S = j;
      break;
    }
  for (int i = S > 2 ? S : 2; i <= n - 3 && i < P; ++i)
    if (a[i] != front && a[i + 1] != front) return i;
  return 0;
}

// One attempt: shuffle, then test the splits when n >= 5.  Returns the split
// found or 0.
template <class Gen>
inline int attempt(Gen& gen, int* a, int n) {
  shuffle(gen, a, n);
  return n >= 5 ? first_split(a, n) : 0;
}

// The time budget of the search, in seconds.
constexpr double BUDGET = 1.8;

// Attempts until one finds a split, each only while elapsed() (seconds since
// start-up, read once before every attempt) is below the budget.  Returns the
// split found, or 0 once the budget is spent.
template <class Gen, class Elapsed>
inline int search(Gen& gen, int* a, int n, Elapsed elapsed) {
  while (elapsed() < BUDGET)
    if (int i = attempt(gen, a, n)) return i;
  return 0;
}

// Writes the split at i: the two ring sizes without the shared element, ring
// A's other elements, the shared element, ring B's other elements; every
// listed element is followed by one space.
inline void write_split(std::ostream& out, const int* a, int n, int i) {
  out << i << ' ' << n - i - 1 << '\n';
  for (int t = 1; t <= i; ++t) out << a[t] << ' ';
  out << '\n';
  out << a[0] << '\n';
  for (int t = i + 1; t < n; ++t) out << a[t] << ' ';
  out << '\n';
}

}  // namespace shuffle_split
