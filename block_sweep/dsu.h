// Union-find by size that counts, per component, its members in one block of
// vertex indices.
//
// parent[v] is minus the component's size at a root and the index of the
// vertex it was attached under elsewhere; paths are never compressed, so
// union by size keeps every root walk within 1 + log2(n) steps and
// find_root() writes nothing.  block_cnt[v] packs two fields into one
// unsigned word:
//   bits 0-12   the block count: at a root, how many vertices of its
//               component have an index in [L, R); at an attached root, the
//               count it had when it was attached (frozen while attached);
//   bits 13-31  the saved size: 0 at a root; at an attached root, the size
//               of its component when it was attached.
// 13 bits hold counts up to 8191 (a block has 8000 indices), 19 bits sizes
// up to 524287 (a component has at most MAXN = 500555 vertices).  At a root
// the whole word is the block count.  (parent and block_cnt in one 8-byte
// record per vertex measured no faster: both arrays stay in the last-level
// cache.)  ops records (attached root, surviving root) for every join in
// force, oldest first, in a fixed array (one record a level of the walk at
// most); undo_join() needs nothing else, since the attached root keeps what
// it had in its own word.  attached holds one bit per vertex, set while it
// is attached under another (join_roots() sets it, undo_join() clears it),
// so that a scan of the block passes over 64 roots with one test.
//
// Cost: find_root() O(log n); join_roots() two root walks plus O(1);
// undo_join() O(1).  Verified by the block_sweep tests (tie-break, the packed
// word of a join and its exact undo, sizes that set bit 31, the bits of
// attached vertices) and by the stress test against the other programs.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "version_log.h"

constexpr std::uint32_t BLOCK_CNT_MASK = 0x1fff;
constexpr int SAVED_SIZE_SHIFT = 13;

// The records of the joins in force: at most one per version node on the
// walk's path, so a fixed array holds them all.  Plain ints, no member
// initialisers: the one instance is a zeroed global, and a constructor (of
// std::pair, say) would write all of it before main().
struct join_records {
  struct record {
    int attached, surviving;
  };
  record at[MAXN];
  std::size_t count;

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  void clear() { count = 0; }
  void push_back(std::pair<int, int> r) { at[count++] = {r.first, r.second}; }
  void pop_back() { count--; }
  std::pair<int, int> back() const { return {at[count - 1].attached, at[count - 1].surviving}; }
};

struct dsu {
  int parent[MAXN];
  std::uint32_t block_cnt[MAXN];
  std::uint64_t attached[(MAXN + 63) / 64];
  join_records ops;

  int find_root(int v) const {
    while (parent[v] >= 0) v = parent[v];
    return v;
  }

  bool is_attached(int v) const { return attached[v >> 6] >> (v & 63) & 1; }

  // Joins the components of vertex indices x and y; nothing changes and
  // nothing is recorded when they are one already.  x's root goes under y's
  // root unless y's component is strictly smaller.
  void join_roots(int x, int y) {
    const int rx = find_root(x);
    const int ry = find_root(y);
    if (rx == ry) return;
    int a = rx, s = ry;
    if (parent[ry] > parent[rx]) a = ry, s = rx;
    ops.push_back({a, s});
    parent[s] += parent[a];
    block_cnt[s] += block_cnt[a];
    const std::uint32_t size = static_cast<std::uint32_t>(-parent[a]);
    parent[a] = s;
    block_cnt[a] |= size << SAVED_SIZE_SHIFT;
    attached[a >> 6] |= std::uint64_t(1) << (a & 63);
  }

  // Reverses the newest join and drops its record.
  void undo_join() {
    assert(!ops.empty());
    const int a = ops.back().first, s = ops.back().second;
    ops.pop_back();
    const int size = static_cast<int>(block_cnt[a] >> SAVED_SIZE_SHIFT);
    parent[a] = -size;
    parent[s] += size;
    const std::uint32_t count = block_cnt[a] & BLOCK_CNT_MASK;
    block_cnt[a] = count;
    block_cnt[s] -= count;
    attached[a >> 6] &= ~(std::uint64_t(1) << (a & 63));
  }
};

extern dsu d;
