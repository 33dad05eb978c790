// gen's families of siblings walked after a join of two components that
// hold every vertex between them: connected mode entered by one child and
// a later sibling at the same node that must see the components as they
// were, and one such join redone in a long run of siblings, whose every
// undo must restore both sizes.
//
// Each family keeps the members of the components it built, so every join
// and query aims at the component it means.  Costs: O(n + q) draws and
// writes (one shuffle of the vertices per episode).  Verified by
// tests/validate (every family in the strict layout), by brute on the test
// set's small rows and by the wrong solutions that the full rows reject.
#pragma once

#include <algorithm>
#include <vector>

#include "gen_branches.h"
#include "gen_log.h"

namespace gen_log {

// A k that tells a component of size of n vertices from the component of
// all of them: up to its size, or past it and at most n.
inline long long telling_k(rng& r, int size, int n) {
  if (size < n && r.chance(1, 2)) return r.range(size + 1, n);
  return r.range(1, size);
}

// ---------------------------------------------------- connected-sibling ---

// Two episodes out of version 0, each with half the log, each splitting
// all n vertices into sides built by chains of joins: two, A and B, in the
// first episode, three, A, B and a small C (up to 64 members), in the
// second.  Then branches from that version.  With two: the join of a member
// of A with one of B, which leaves one component of all n vertices (where
// the walks with connected mode enter it), with queries below; then a
// return to the version before that join and a sibling at the same node
// that unites nothing new (a self-join or two members of one side), with
// queries whose k tells the sides from the whole: up to the side's size, or
// past it up to n.  With three: first the join of C with A or B (node P,
// queries there now and then), the join of all below P and the sibling at
// P.  Now and then another sibling joins everything again.  A walk that
// leaves connected mode on for the sibling, or applies the join of all and
// never rolls it back, answers k there.  Each side is a range of vertex
// numbers in a cyclic order that starts anywhere (so at most two ranges),
// which keeps the unions of the walk without connected mode to a few treap
// splits, and C small keeps the join at P cheap for every walk.  n = 2,
// q = 5 writes the join of 1 and 2, a query below it, the return, the
// sibling and its query.  Defaults n = 100000, q = max_q.
inline log_ptr connected_sibling_family(rng& r, const sizes& s) {
  log_ptr made = new_log(s, 100000, max_q);
  log_builder& b = *made;
  const int n = b.n, q = b.q;
  std::vector<int> order(n);
  std::vector<int> members;
  for (int e = 0; e < 2 && !b.full(); e++) {
    if (b.next() > 1) b.add_return(return_code(r), 0);
    const int end = b.next() + (q - b.next() + 1) / (2 - e);  // this episode's share of the log
    // The sides: first[t] .. first[t] + size[t] - 1 of order; C is side 2.
    const int parts = std::min(e == 0 ? 2 : 3, n);
    int size[3] = {n, 0, 0};
    if (parts == 3) size[2] = static_cast<int>(r.range(1, std::min(64, n - 2)));
    if (parts >= 2) {
      const int ab = n - size[2];
      size[0] = r.chance(1, 4) ? 1 : r.chance(1, 3) ? ab / 2
                                                    : static_cast<int>(r.range(1, ab - 1));
      size[1] = ab - size[0];
    }
    const int first[3] = {0, size[0], size[0] + size[1]};
    const int start = r.vertex(n);
    for (int v = 0; v < n; v++) order[v] = (start - 1 + v) % n + 1;
    for (int t = 0; t < parts && !b.full(); t++) {
      members.assign(order.begin() + first[t], order.begin() + first[t] + size[t]);
      join_up(r, b, members, size[t]);
    }
    const int base = b.next() - 1;
    auto member = [&](int t) { return order[first[t] + r.range(0, size[t] - 1)]; };
    while (!b.full() && b.next() < end) {
      if (b.next() != base + 1) b.add_return(return_code(r), base);
      // C joins Y at node P (with three sides), Z joins them below.
      const int y = parts == 1 ? 0 : static_cast<int>(r.range(0, 1)), z = parts == 1 ? 0 : 1 - y;
      if (parts == 3 && !b.full()) {
        int u = member(2), w = member(y);
        if (r.chance(1, 2)) std::swap(u, w);
        b.add_join(u, w);
      }
      const int at_p = b.next() - 1;
      const int xy = size[y] + (parts == 3 ? size[2] : 0);
      auto in_xy = [&] { return parts == 3 && r.chance(1, 2) ? member(2) : member(y); };
      if (parts == 3 && r.chance(1, 2) && !b.full()) b.add_query(member(z), telling_k(r, size[z], n));
      auto join_all = [&] {
        int u = in_xy(), w = member(z);
        if (r.chance(1, 2)) std::swap(u, w);
        if (!b.full()) b.add_join(u, w);
      };
      join_all();
      int asks = static_cast<int>(r.range(1, 2));
      for (int t = 0; t < asks && !b.full(); t++) b.add_query(r.vertex(n), r.range(1, n + 1));
      if (r.chance(1, 4) && !b.full()) {
        b.add_join(r.vertex(n), r.vertex(n));
        if (!b.full()) b.add_query(r.vertex(n), r.range(1, n + 1));
      }
      // The sibling at P: nothing new joined.
      if (b.full()) break;
      b.add_return(return_code(r), at_p);
      if (b.full()) break;
      long long how = r.range(0, 2);
      int u = how == 2 ? member(z) : in_xy();
      b.add_join(u, how == 0 ? u : how == 1 ? in_xy()
                                            : member(z));
      asks = static_cast<int>(r.range(1, 3));
      for (int t = 0; t < asks && !b.full(); t++) {
        if (r.chance(1, 2))
          b.add_query(member(z), telling_k(r, size[z], n));
        else
          b.add_query(in_xy(), telling_k(r, xy, n));
      }
      if (r.chance(1, 3) && !b.full()) {
        b.add_return(return_code(r), at_p);
        join_all();
        if (!b.full()) b.add_query(r.vertex(n), r.range(1, n + 1));
      }
    }
  }
  return made;
}

// -------------------------------------------------------- sibling-joins ---

// Two components that hold every vertex between them, each as large as the
// other: A, the vertex numbers lo .. lo + n/2 - 1, and B, the others,
// built by chains of joins; then a long run of branches from that version,
// each joining a member of A with one of B (in either order) and asking
// below, now and then joining two members of one side instead and asking
// that side.  Every branch unites the two again and rolls the union back:
// the undo must give both roots their sizes back, or the surviving one
// grows by n/2 a branch and passes 2^31 after 21475 branches of 100000.
// A and B are ranges of vertex numbers, so that the treaps unite in a few
// splits; the walks with connected mode answer the joined branches from k
// alone.  Defaults n = 200000, q = max_q (about 75000 joined branches).
inline log_ptr sibling_joins_family(rng& r, const sizes& s) {
  log_ptr made = new_log(s, 200000, max_q);
  log_builder& b = *made;
  const int n = b.n;
  const int half = std::max(1, n / 2);
  const int lo = static_cast<int>(r.range(1, n - half + 1));
  std::vector<int> a, rest;
  for (int v = 1; v <= n; v++) (v >= lo && v < lo + half ? a : rest).push_back(v);
  if (rest.empty()) rest = a;
  join_up(r, b, a, static_cast<int>(a.size()));
  join_up(r, b, rest, static_cast<int>(rest.size()));
  const int base = b.next() - 1;
  auto pick = [&](const std::vector<int>& side) { return side[r.range(0, side.size() - 1)]; };
  while (!b.full()) {
    if (b.next() != base + 1) b.add_return(return_code(r), base);
    if (b.full()) break;
    if (r.chance(1, 4)) {
      const std::vector<int>& side = r.chance(1, 2) ? a : rest;
      b.add_join(pick(side), pick(side));
      if (!b.full()) b.add_query(pick(side), telling_k(r, static_cast<int>(side.size()), n));
    } else {
      int x = pick(a), y = pick(rest);
      if (r.chance(1, 2)) std::swap(x, y);
      b.add_join(x, y);
      if (!b.full()) b.add_query(r.vertex(n), r.chance(1, 8) ? n + 1 : r.range(1, n));
    }
  }
  return made;
}

}  // namespace gen_log
