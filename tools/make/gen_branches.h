// gen's families whose edge shows only in a branch walked after another:
// joins inside one component of about n/2 members (a walk that took their
// doubled size for a join of everything would enter connected mode), one
// long chain of joins that many branches find their way through again after
// every rollback, and block counts at the ends of their range whose join is
// undone and read again in a later sibling.
//
// Each family keeps the members of the components it built, so every join
// and query aims at the component it means.  Costs: O(q) draws and writes,
// plus one shuffle of the vertices per episode in connected-inside and
// count-undo (O(n) each, a few dozen episodes).  Verified by tests/validate
// (every family in the strict layout), by brute on the test set's small
// rows and by the wrong solutions that the full rows reject.
#pragma once

#include <algorithm>
#include <vector>

#include "gen_edges.h"
#include "gen_log.h"

namespace gen_log {

// A query for a k-th smallest in the component of x, k among 1, 2, the
// component's size, one more and any rank.
inline void ask(rng& r, log_builder& b, int x, long long size) {
  long long v = r.range(0, 4);
  b.add_query(x, v == 0 ? 1 : v == 1 ? 2
                          : v == 2   ? size
                          : v == 3   ? size + 1
                                     : r.range(1, size + 1));
}

// Joins members[0 .. count-1] into one component, each new member to a
// random earlier one, the two ends in random order.
inline void join_up(rng& r, log_builder& b, const std::vector<int>& members, int count) {
  for (int t = 1; t < count && !b.full(); t++) {
    int x = members[t], y = members[r.range(0, t - 1)];
    if (r.chance(1, 2)) std::swap(x, y);
    b.add_join(x, y);
  }
}

// ----------------------------------------------------- connected-inside ---

// Three episodes out of version 0, each building one component C of m
// random vertices, m = n/2 first, then n/2 - 1 and n/2 + 1; then branches
// from that version, each joining two members of C (now and then a member
// with itself), with queries below: members of C for k = 1, 2, m, m + 1
// or any rank, and vertices outside C, alone, for k = 1 and 2.  Such a join
// changes nothing; with m = n/2 a walk that adds C's size to itself takes it
// for the join of all n vertices and answers k for every query below it.
// Some branches then join C with one more vertex and ask again.  Defaults
// n = 200000 (even, so that m = n/2 is exactly half), q = max_q.
inline log_ptr connected_inside_family(rng& r, const sizes& s) {
  log_ptr made = new_log(s, 200000, max_q);
  log_builder& b = *made;
  const int n = b.n, q = b.q;
  std::vector<int> order(n);
  for (int v = 0; v < n; v++) order[v] = v + 1;
  const int wanted[] = {n / 2, n / 2 - 1, n / 2 + 1};
  for (int e = 0; e < 3 && !b.full(); e++) {
    int m = clamped(wanted[e], 1, n);
    if (b.next() > 1) b.add_return(return_code(r), 0);
    int end = b.next() + (q - b.next() + 1) / (3 - e);  // this episode's share of the log
    r.shuffle(order);
    join_up(r, b, order, m);
    int base = b.next() - 1;
    auto member = [&] { return order[r.range(0, m - 1)]; };
    auto outsider = [&] { return m < n ? order[r.range(m, n - 1)] : member(); };
    bool branched = false;
    while (!b.full() && (b.next() < end || !branched)) {
      branched = true;
      b.add_return(return_code(r), base);
      if (b.full()) break;
      int x = member();
      b.add_join(x, r.chance(1, 5) ? x : member());
      int asks = static_cast<int>(r.range(1, 3));
      for (int t = 0; t < asks && !b.full(); t++) {
        if (m < n && r.chance(1, 3))
          b.add_query(outsider(), r.range(1, 2));
        else
          ask(r, b, member(), m);
      }
      if (m < n && r.chance(1, 4) && !b.full()) {
        int y = outsider();
        b.add_join(member(), y);
        if (!b.full()) ask(r, b, r.chance(1, 2) ? y : member(), m + 1);
      }
    }
  }
  return made;
}

// --------------------------------------------------------------- rewalk ---

// Two long chains of joins down one path of versions, half the log: chain A
// joins (v, v + 1) for v = 1, 2, ..., chain B (v + 1, v) on the vertices
// after it, so that a union-find that always hangs the first root under the
// second (or always the second under the first) grows one of them into a
// path as long as the chain.  Then many branches go back to the chains'
// version, each joining the first vertex of one chain with a vertex alone
// and asking about it below: every branch has to find the first vertex's
// root again, after the rollback of the branch before.  Union by size keeps
// that walk within log2(n) steps; a find that only compresses paths, with
// the compression undone by the rollback, walks the whole chain in every
// branch.  Defaults n = max_n, q = max_q.
inline log_ptr rewalk_family(rng& r, const sizes& s) {
  log_ptr made = new_log(s, max_n, max_q);
  log_builder& b = *made;
  const int n = b.n, q = b.q;
  // Vertices 1 .. a_len + 1 form chain A, the next b_len + 1 chain B; the
  // rest stay alone for the branches.
  int chain = std::max(0, std::min(q / 2, n - 3));
  int a_len = chain / 2, b_len = chain - a_len;
  int b_first = std::min(a_len + 2, n);
  for (int v = 1; v <= a_len && !b.full(); v++) b.add_join(v, v + 1);
  for (int v = b_first; v < b_first + b_len && !b.full(); v++) b.add_join(v + 1, v);
  int used = std::min(n, b_first + b_len);  // vertices 1 .. used are in the chains
  int base = b.next() - 1;
  while (!b.full()) {
    b.add_return(return_code(r), base);
    if (b.full()) break;
    bool on_a = r.chance(1, 2);
    int deep = on_a ? 1 : b_first;
    int size = (on_a ? a_len : b_len) + 1;
    int w = used < n ? static_cast<int>(r.range(used + 1, n)) : r.vertex(n);
    if (r.chance(1, 2))
      b.add_join(deep, w);
    else
      b.add_join(w, deep);
    if (!b.full()) ask(r, b, r.chance(3, 4) ? deep : w, size + 1);
  }
  return made;
}

// ----------------------------------------------------------- count-undo ---

// Episodes out of version 0, each building two components: A, with c
// members in one block of 8000 vertex indices (c at the ends of the bit
// widths up to the whole block: 2^b - 1, 2^b, 2^b + 1, 7999, 8000) and a
// few members outside it, now and then so many that A's size is near 2^13,
// 2^16 or 2^17; and B, at least as large, outside the block.  Then the
// first branch joins A under B (A's count and size are stored for the
// undo) and asks below; a later sibling joins nothing new and asks A for
// ranks at the block's edges (its first and last member, one past it,
// 4096 below the last) and B for its first member after the block, and
// joins A and B once more and asks again.  A count or size kept in fewer
// bits than the block or the component needs is restored wrong by the
// undo, which only that later sibling reads.  The first episode takes the
// largest count of the list that the log has room for (8000 at full size,
// 4097 in a log of 10000 operations).  Defaults n = max_n, q = max_q.
inline log_ptr count_undo_family(rng& r, const sizes& s) {
  log_ptr made = new_log(s, max_n, max_q);
  log_builder& b = *made;
  const int n = b.n, q = b.q;
  static const int counts[] = {1, 2, 127, 128, 129, 255, 256, 257, 511, 512, 513,
                               1023, 1024, 1025, 2047, 2048, 2049, 4095, 4096, 4097, 7999, 8000};
  static const int sizes_near[] = {8191, 8192, 8193, 65535, 65536, 65537, 131071, 131072, 131073};
  std::vector<int> others, a, bm;
  while (!b.full()) {
    if (b.next() > 1) b.add_return(return_code(r), 0);
    int room = q - b.next() + 1 - 24;  // left for the joins, after the branches' few operations
    if (room < 2) room = 2;
    vertex_block k = some_block(r, n);
    int first = k.first, len = k.len;  // vertex numbers first ..
    int c = r.chance(1, 6) ? static_cast<int>(r.range(1, len))
                           : counts[r.range(0, sizeof counts / sizeof counts[0] - 1)];
    int outside = n - len;
    int extra = static_cast<int>(r.range(0, 3));
    // A size near a power of two only where it leaves room for two thirds
    // of the log's rest: a few such episodes, many with counts at the edges.
    if (r.chance(1, 8)) {
      int want = sizes_near[r.range(0, sizeof sizes_near / sizeof sizes_near[0] - 1)];
      if (6LL * want <= room) extra = want - c;
    }
    // A needs c + extra vertices, B as many again, all of B's and extra of
    // A's outside the block; both within the log's room.
    extra = clamped(extra, 0, outside / 2);
    c = std::max(1, std::min({c, len, room / 2 - extra}));
    if (b.next() == 1)  // the first episode: the largest count edge that fits
      for (int edge : counts)
        if (edge <= std::min(len, room / 2 - extra)) c = edge;
    extra = std::max(0, std::min(extra, room / 2 - c));
    others.clear();
    for (int v = 1; v <= n; v++)
      if (v < first || v >= first + len) others.push_back(v);
    r.shuffle(others);
    a.clear();
    lay_in_block(r, k, c, a);
    int before = 0;
    for (int t = 0; t < extra; t++) {
      a.push_back(others[t]);
      before += others[t] < first;
    }
    int size = static_cast<int>(a.size());
    // B: outside the block when there is room there, else the block's
    // vertices that A leaves.
    bm.assign(others.begin() + extra, others.end());
    if (static_cast<int>(bm.size()) < size) {
      std::vector<char> taken(len, 0);
      for (int t = 0; t < c; t++) taken[a[t] - first] = 1;
      for (int v = first; v < first + len; v++)
        if (!taken[v - first]) bm.push_back(v);
    }
    int b_size = std::min(static_cast<int>(bm.size()), size + static_cast<int>(r.range(0, 2)));
    // B's members before the block and in it: the rank of B's first member
    // after the block's is b_before + b_in + 1.
    int b_before = 0, b_in = 0;
    for (int t = 0; t < b_size; t++) {
      b_before += bm[t] < first;
      b_in += bm[t] >= first && bm[t] < first + len;
    }
    r.shuffle(a);
    join_up(r, b, a, size);
    join_up(r, b, bm, b_size);
    if (b.full()) break;
    int base = b.next() - 1;
    auto in_a = [&] { return a[r.range(0, size - 1)]; };
    auto in_b = [&] { return b_size > 0 ? bm[r.range(0, b_size - 1)] : in_a(); };
    // A's root first: on a tie it is the one attached.
    auto edge_rank = [&]() -> long long {
      switch (r.range(0, 6)) {
        case 0: return before + 1;
        case 1: return before + c;
        case 2: return before + c + 1;
        case 3: return before + std::max(1, c - 4096);
        case 4: return before + std::max(1, c - 4095);
        case 5: return before + r.range(1, c);
        default: return edge_k(r, size);
      }
    };
    b.add_return(return_code(r), base);
    if (!b.full()) b.add_join(in_a(), in_b());
    if (!b.full()) ask(r, b, in_b(), size + b_size);
    int siblings = static_cast<int>(r.range(1, 2));
    for (int t = 0; t < siblings && !b.full(); t++) {
      b.add_return(return_code(r), base);
      if (b.full()) break;
      int x = r.chance(1, 2) ? in_a() : in_b();
      b.add_join(x, x);
      for (int u = 0; u < 4 && !b.full(); u++) b.add_query(in_a(), edge_rank());
      if (!b.full()) b.add_query(in_b(), b_before + b_in + 1);
      if (!b.full()) b.add_join(in_a(), in_b());
      if (!b.full()) b.add_query(in_a(), edge_rank());
    }
  }
  return made;
}

}  // namespace gen_log
