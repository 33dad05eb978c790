// gen's family of queries into blocks of 8000 vertex indices that one
// component fills, while its union-find tree is as deep as union by size
// lets it grow.
//
// Costs: O(n + q) draws and writes (one shuffle of the members).  Verified
// by tests/validate (every family in the strict layout), by brute on the
// test set's small row and by the wrong solution that the full row rejects.
#pragma once

#include <algorithm>
#include <vector>

#include "gen_edges.h"
#include "gen_log.h"

namespace gen_log {

// --------------------------------------------------------- full-blocks ---

// One component that fills the first min(8, n / 8000) blocks of 8000 vertex
// indices (all n vertices when n < 8000), built by pairing its members, in
// shuffled order, level by level: the 1st with the 2nd, the 3rd with the 4th,
// ..., then those pairs two by two, and so on.  Every join unites two
// components of one size, so union by size makes its tree a binomial one,
// log2 of the size deep (15 for 64000 members), and vertex numbers next to
// each other hang under unrelated parents.  The rest of the log are queries
// of its members at that version, seven in eight for a rank near the end of
// one of the full blocks (8000 j - t, t < 64), the others for any rank, its
// size and one more, edge_k() ones, and now and then a branch that joins one
// vertex outside it (in a later block) and asks again.  An answer inside a
// block that the component fills is a plain sum; a sweep that scans the block
// for it instead walks to the root from up to 8000 vertices, each walk as
// deep as the tree.  Defaults n = 70000, q = max_q (63999 joins, about 430000
// queries).
inline log_ptr full_blocks_family(rng& r, const sizes& s) {
  log_ptr made = new_log(s, 70000, max_q);
  log_builder& b = *made;
  const int n = b.n;
  const int full = std::min(8, n / block_size);
  const int m = full > 0 ? full * block_size : n;
  std::vector<int> perm(m);
  for (int t = 0; t < m; t++) perm[t] = t + 1;
  r.shuffle(perm);
  for (int stride = 1; stride < m && !b.full(); stride *= 2)
    for (int t = 0; t + stride < m && !b.full(); t += 2 * stride) b.add_join(perm[t], perm[t + stride]);
  const int base = b.next() - 1;
  auto member = [&] { return perm[r.range(0, m - 1)]; };
  auto rank = [&](int size) -> long long {
    long long v = r.range(0, 15);
    if (v < 14 && full > 0) return static_cast<long long>(block_size) * r.range(1, full) - r.range(0, 63);
    if (v == 15) return edge_k(r, size);
    return r.chance(1, 2) ? r.range(size, size + 1) : r.range(1, size);
  };
  while (!b.full()) {
    if (m < n && r.chance(1, 200)) {
      b.add_return(return_code(r), base);
      if (b.full()) break;
      int w = static_cast<int>(r.range(m + 1, n));
      if (r.chance(1, 2))
        b.add_join(w, member());
      else
        b.add_join(member(), w);
      int asks = static_cast<int>(r.range(1, 4));
      for (int t = 0; t < asks && !b.full(); t++) b.add_query(r.chance(1, 4) ? w : member(), rank(m + 1));
      if (!b.full()) b.add_return(return_code(r), base);
    } else {
      b.add_query(member(), rank(m));
    }
  }
  return made;
}

}  // namespace gen_log
