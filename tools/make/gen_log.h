// gen's building blocks: the seeded generator, the writer of a log and
// the builder that numbers its operations, with the return codes and
// targets every family draws from.
//
// Costs: every draw is O(1) (a rejected draw is retried, fewer than two
// tries on average); the writer appends to one string, written once.
// Verified through gen's tests (tests/make, tests/validate): every family's
// logs pass the strict validator and replay under brute.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contract.h"

namespace gen_log {

using contract::max_j;
using contract::max_n;
using contract::max_q;

// v kept within [lo, hi]: min(max(v, lo), hi), the value std::clamp gives
// (C++17), so that gen compiles as C++14 too.
template <class T>
inline T clamped(T v, T lo, T hi) {
  return std::min(std::max(v, lo), hi);
}

// splitmix64 with an unbiased draw from a closed range.
struct rng {
  std::uint64_t state;

  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // Uniform in [lo, hi] (lo <= hi): draws at or above the largest multiple
  // of the span are thrown away so that every value is equally likely.
  long long range(long long lo, long long hi) {
    std::uint64_t span = std::uint64_t(hi) - std::uint64_t(lo) + 1;
    if (span == 0) return static_cast<long long>(next());
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    do x = next();
    while (x >= limit);
    return static_cast<long long>(std::uint64_t(lo) + x % span);
  }

  int vertex(int n) { return static_cast<int>(range(1, n)); }

  // True with probability num/den.
  bool chance(int num, int den) { return range(0, den - 1) < num; }

  // 1 .. limit, each power of two of scale about equally likely, so that
  // small and large values both turn up.
  long long log_uniform(long long limit) {
    if (limit <= 1) return 1;
    int bits = 0;
    while ((1LL << bits) < limit) bits++;
    long long top = 1LL << range(0, bits);
    return range(1, top < limit ? top : limit);
  }

  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; i--) {
      std::size_t j = static_cast<std::size_t>(range(0, static_cast<long long>(i) - 1));
      std::swap(v[i - 1], v[j]);
    }
  }
};

// The whole test is built in memory and written with one fwrite.
struct writer {
  std::string buf;

  void num(long long v) {
    char tmp[24];
    int len = 0;
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do tmp[len++] = static_cast<char>('0' + u % 10);
    while ((u /= 10) != 0);
    if (v < 0) buf += '-';
    while (len > 0) buf += tmp[--len];
  }
  void line(long long a, long long b, long long c) {
    num(a), buf += ' ', num(b), buf += ' ', num(c), buf += '\n';
  }
  void line(long long a, long long b) { num(a), buf += ' ', num(b), buf += '\n'; }
};

// Requested sizes; 0 means "the family's default".
struct sizes {
  int n = 0, q = 0;
  bool has_n = false, has_q = false;
  std::uint64_t seed = 0;  // SEED as given (merge-chain reads its parity)
};

// One log under construction, written as it is made.  The indices of the
// queries and returns so far let later returns aim at them on purpose.
struct log_builder {
  int n, q;
  writer out;
  int joins = 0;
  std::vector<int> queries, returns;

  log_builder(int n_, int q_, int group) : n(n_), q(q_) {
    out.buf.reserve(static_cast<std::size_t>(q_) * 16 + 32);
    out.line(n, q, group);
  }
  // Index of the operation written next (operations count from 1).
  int next() const { return static_cast<int>(queries.size() + returns.size()) + joins + 1; }
  bool full() const { return next() > q; }

  void add_query(int x, long long k) {
    queries.push_back(next());
    out.line(1, x, k);
  }
  void add_join(int x, int y) {
    joins++;
    out.line(2, x, y);
  }
  void add_return(long long code, int j) {
    returns.push_back(next());
    out.line(code, j);
  }
};

using log_ptr = std::unique_ptr<log_builder>;

// A log of the sizes asked for, else of the family's defaults n and q.
inline log_ptr new_log(const sizes& s, int n, int q, int group = 0) {
  return std::make_unique<log_builder>(s.has_n ? s.n : n, s.has_q ? s.q : q, group);
}

// Any code other than 1 and 2 is a return.  0 and 3 are the usual ones; the
// rest make sure that every other value reads exactly one number as well.
inline long long return_code(rng& r) {
  static const long long codes[] = {4, -1, -7, 5, 100, INT_MIN, INT_MAX, -2};
  if (r.chance(3, 4)) return r.chance(1, 2) ? 0 : 3;
  return codes[r.range(0, sizeof codes / sizeof codes[0] - 1)];
}

// A return target that no earlier operation has written: selects node 0.
inline int unwritten_target(rng& r, int i, int q) {
  switch (r.range(0, 3)) {
    case 0: return i;
    case 1: return static_cast<int>(r.range(i, q > i ? q : i));
    case 2: return max_j;
    default: return static_cast<int>(r.range(i, max_j));
  }
}

}  // namespace gen_log
