// gen's families for the ends of every stored range: return codes over all
// 32 bits, k from 1 to 2^31 - 1 against components of known size, and the
// count of one component inside one block of 8000 vertex indices from 1 to
// the whole block.
//
// Each family knows the components it has built (every episode starts
// again from version 0), so each query picks its k against a size that is
// really there: the size itself, one more, and values whose low 8, 16, 20 or
// 24 bits read as a rank inside the component while the whole k is past it.
// Costs: O(q) draws and writes, plus one shuffle of an episode's members in
// block-counts (O(members)).  Verified by tests/validate (every family in
// the strict layout) and by brute on the rows of the test set.
#pragma once

#include <algorithm>
#include <climits>
#include <vector>

#include "gen_log.h"

namespace gen_log {

// A return code that is neither 1 nor 2 but whose low 8, 16 or 24 bits, or
// high byte, read as 1 or 2, or that sits at a bit width's edge; now and
// then a usual code or any 32-bit one.
inline long long edge_code(rng& r) {
  static const long long codes[] = {
      257, 258, 513, 514, 769, -255, -254,
      65537, 65538, -65535, -65534, 0x7fff0001, 0x7fff0002, 0x7fffff01,
      0x7fffff02, 16777217, 16777218, 16777216, 33554432, INT_MIN + 1, INT_MIN + 2,
      INT_MIN, INT_MAX, -1, -2, 0, 3, 255,
      256, 65535, 65536, -256, -65536, 127, 128,
      -128, -129, 0x7f000001, -0x7ffffeff};
  long long v = r.range(0, 7);
  if (v == 0) return r.chance(1, 2) ? 0 : 3;
  if (v == 1) {
    long long c;
    do c = r.range(INT_MIN, INT_MAX);
    while (c == 1 || c == 2);
    return c;
  }
  return codes[r.range(0, sizeof codes / sizeof codes[0] - 1)];
}

// group is read and ignored: its ends and bit widths too.
inline int edge_group(rng& r) {
  static const int groups[] = {INT_MIN, INT_MAX, -1, 0, 257, 65538};
  long long v = r.range(0, 6);
  return v < 6 ? groups[v] : static_cast<int>(r.range(INT_MIN, INT_MAX));
}

// k for a query on a component of s vertices: 1, s, s + 1, s - 1, powers of
// two and one below them, a power of two 2^b plus a rank t <= s (a k that
// is past the component but reads as t in b bits), 2^31 - 1 and just below.
inline long long edge_k(rng& r, long long s) {
  static const int widths[] = {8, 12, 13, 16, 19, 20, 24, 30};
  switch (r.range(0, 11)) {
    case 0: return 1;
    case 1: return s;
    case 2: return s + 1;
    case 3: return s > 1 ? s - 1 : 1;
    case 4: return 1LL << r.range(0, 30);
    case 5: return (1LL << r.range(1, 31)) - 1;
    case 6:
    case 7:
    case 8: {
      int b = widths[r.range(0, sizeof widths / sizeof widths[0] - 1)];
      return (1LL << b) + r.range(1, std::min(s, (1LL << b) - 1));
    }
    case 9: return INT_MAX;
    case 10: return INT_MAX - r.range(0, std::min(s, 1000LL));
    default: return r.range(1, INT_MAX);
  }
}

// A size in 1 .. limit near a power of two: 2^b - 1, 2^b or 2^b + 1.
inline int edge_size(rng& r, int limit) {
  if (limit <= 1) return 1;
  int bits = 0;
  while ((1LL << (bits + 1)) <= limit) bits++;
  long long s = (1LL << r.range(0, bits)) + r.range(-1, 1);
  return static_cast<int>(clamped<long long>(s, 1, limit));
}

// ---------------------------------------------------------- edge-codes ---

// Random logs on a few hundred vertices in which every return carries a code
// from edge_code(), the header's group too; returns go a step or a few back,
// to 0, to any earlier operation or to one not written yet, and queries
// follow them, so a code misread as a query or a join changes the answers.
inline log_ptr edge_codes_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : static_cast<int>(r.range(50, 300));
  int q = s.has_q ? s.q : static_cast<int>(r.range(1000, 3000));
  auto made = std::make_unique<log_builder>(n, q, edge_group(r));
  log_builder& b = *made;
  int width = std::min(n, 24);
  int lo = static_cast<int>(r.range(1, n - width + 1));
  auto pool = [&] { return lo + static_cast<int>(r.range(0, width - 1)); };
  while (!b.full()) {
    int i = b.next();
    long long w = r.range(0, 99);
    if (w < 35) {
      b.add_query(pool(), r.chance(3, 4) ? r.range(1, 4) : r.range(1, width + 1));
    } else if (w < 65) {
      b.add_join(pool(), r.chance(1, 4) ? r.vertex(n) : pool());
      if (r.chance(1, 50)) lo = static_cast<int>(r.range(1, n - width + 1));
    } else {
      long long v = r.range(0, 9);
      int j = v < 4 ? i - 1 : v < 7 ? i - static_cast<int>(r.range(2, 8))
                          : v < 8   ? 0
                          : v < 9   ? static_cast<int>(r.range(0, i - 1))
                                    : unwritten_target(r, i, q);
      b.add_return(edge_code(r), j < 0 ? 0 : j);
    }
  }
  return made;
}

// --------------------------------------------------------------- edge-k ---

// Episodes out of version 0, each building one component of a size near a
// power of two (the first one of all n vertices when the log has room for
// it twice over), as one chain of joins or as two halves joined at the end,
// then asking edge_k() ranks of it and of a vertex outside it.  Defaults
// n = max_n, q = max_q.
inline log_ptr edge_k_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : max_n;
  int q = s.has_q ? s.q : max_q;
  auto made = std::make_unique<log_builder>(n, q, 0);
  log_builder& b = *made;
  bool first = true;
  while (!b.full()) {
    if (b.next() > 1) b.add_return(return_code(r), 0);
    int room = q - b.next() + 1 - 8;  // operations left after a few queries
    if (room < 0) room = 0;
    int size = first && 2LL * (n + 8) <= q ? n : edge_size(r, std::min(n, room + 1));
    first = false;
    int stride = 1 + static_cast<int>(r.range(0, 2));
    if (1LL + static_cast<long long>(size - 1) * stride > n) stride = 1;
    int lo = static_cast<int>(r.range(1, n - (size - 1) * stride));
    auto member = [&](int t) { return lo + t * stride; };
    // Two halves [0, half) and [half, size) joined at the end, or one chain.
    int half = size >= 4 && r.chance(1, 2) ? size / 2 : size;
    for (int t = 1; t < size && !b.full(); t++) {
      if (t == half) continue;
      int x = member(t - 1), y = member(t);
      if (r.chance(1, 2)) std::swap(x, y);
      b.add_join(x, y);
    }
    if (half < size && !b.full()) {
      b.add_query(member(static_cast<int>(r.range(half, size - 1))), edge_k(r, size - half));
      if (!b.full()) b.add_join(member(static_cast<int>(r.range(0, half - 1))), member(size - 1));
    }
    int asks = static_cast<int>(r.range(2, 8));
    for (int t = 0; t < asks && !b.full(); t++)
      b.add_query(member(static_cast<int>(r.range(0, size - 1))), edge_k(r, size));
    if (size < n && !b.full()) {
      int x = r.vertex(n);
      bool inside = x >= lo && x <= member(size - 1) && (x - lo) % stride == 0;
      b.add_query(x, edge_k(r, inside ? size : 1));
    }
  }
  return made;
}

// One of the blocks of 8000 vertex indices of n vertices, drawn at random:
// its first vertex number and how many vertices it holds (fewer in the last).
struct vertex_block {
  int first, len;
};

constexpr int block_size = 8000;

inline vertex_block some_block(rng& r, int n) {
  int blocks = (n + block_size - 1) / block_size;
  int bi = static_cast<int>(r.range(0, blocks - 1));
  return {bi * block_size + 1, std::min(block_size, n - bi * block_size)};
}

// Appends c members of block k to out: at its start, at its end or at every
// other index (when the block has room for that).
inline void lay_in_block(rng& r, vertex_block k, int c, std::vector<int>& out) {
  long long layout = r.range(0, 2);
  if (layout == 2 && 2 * c - 1 > k.len) layout = 0;
  for (int t = 0; t < c; t++)
    out.push_back(layout == 0 ? k.first + t : layout == 1 ? k.first + k.len - c + t
                                                          : k.first + 2 * t);
}

// --------------------------------------------------------- block-counts ---

// Episodes out of version 0, each building one component with c members in
// one block of 8000 vertex indices, c from 1 to the whole block (powers of
// two and their neighbours, 1, 8000 and any count between), laid at the
// block's start, at its end or every other index, plus a few members before
// and after the block; the joins come in a shuffled order.  Queries ask for
// ranks at the block's edges (its first and last member, one past it), in
// it, before and after it, and edge_k() ones.  Defaults n = max_n,
// q = max_q.
inline log_ptr block_counts_family(rng& r, const sizes& s) {
  int n = s.has_n ? s.n : max_n;
  int q = s.has_q ? s.q : max_q;
  auto made = std::make_unique<log_builder>(n, q, 0);
  log_builder& b = *made;
  std::vector<int> members;
  while (!b.full()) {
    if (b.next() > 1) b.add_return(return_code(r), 0);
    int room = q - b.next() + 1 - 8;
    if (room < 0) room = 0;
    vertex_block blk = some_block(r, n);
    int first = blk.first, len = blk.len;  // vertex numbers first ..
    long long v = r.range(0, 5);
    int c = v == 0 ? len : v == 1 ? 1
                       : v < 4    ? edge_size(r, len)
                                  : static_cast<int>(r.range(1, len));
    int before = std::min(first - 1, static_cast<int>(r.chance(1, 2) ? r.range(0, 3) : r.log_uniform(64)));
    int after = std::min(n - (first + len - 1), static_cast<int>(r.range(0, 3)));
    c = std::max(1, std::min(c, room + 1 - before - after));
    before = std::min(before, room);
    after = std::min(after, std::max(0, room - before));
    members.clear();
    lay_in_block(r, blk, c, members);
    for (int t = 1; t <= before; t++) members.push_back(first - t);
    for (int t = 1; t <= after; t++) members.push_back(first + len - 1 + t);
    r.shuffle(members);
    for (std::size_t t = 1; t < members.size() && !b.full(); t++) b.add_join(members[t - 1], members[t]);
    int size = static_cast<int>(members.size());
    int asks = static_cast<int>(r.range(3, 8));
    for (int t = 0; t < asks && !b.full(); t++) {
      long long k;
      switch (r.range(0, 7)) {
        case 0: k = before + 1; break;                       // the block's first member
        case 1: k = before + c; break;                       // its last one
        case 2: k = before + c + 1; break;                   // the first after it
        case 3: k = before + r.range(1, c); break;           // anywhere in it
        case 4: k = r.range(1, std::max(1, before)); break;  // before it
        case 5: k = size + 1; break;                         // past the component
        default: k = edge_k(r, size); break;
      }
      b.add_query(members[r.range(0, size - 1)], k);
    }
  }
  return made;
}

}  // namespace gen_log
