#include "walk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dsu.h"
#include "huge_pages.h"
#include "query_counts.h"
#include "version_log.h"
#include "walk_order.h"

dsu d;
int L, R;

namespace {

// ops' length after the join into the node of each depth on the walk's path.
std::uint32_t joined_at[MAXN];

// How many steps ahead the walk asks for the records it will read.
constexpr int AHEAD = 8;

// The scan of a block meets mostly vertices that are roots of components of
// their own, and a root other than r is no member of r's component; the
// bits of attached vertices pass over 64 such roots at a time, and a word
// whose vertices are all attached (or r) is gone through in order, without
// picking its bits.  Vertices next to each other often hang under the same
// few vertices (the members of two components joined into one alternate,
// for example), so the roots found for the last two parents met are kept and
// reused; nothing changes during a scan, so they stay right.
//
// Index of the k-th member of r's component at or after L; 1 <= k <= the
// block count of r, so it lies before end = min(R, n).  The words of the
// block are masked to [L, end), and were a count wrong, the scan would go
// round them again from L with k as it was given, never meeting its member
// and never reading past the block.
int scan_block(int r, const int k_given) {
  // (parent, its root) of the last two parents met, newest first.
  int p0 = -1, r0 = -1, p1 = -1, r1 = -1;
  const int end = std::min(R, n);
  const int first = L >> 6, last = (end - 1) >> 6;
  const std::uint64_t head = ~std::uint64_t(0) << (L & 63);
  const std::uint64_t tail = ~std::uint64_t(0) >> (63 - ((end - 1) & 63));
  int k = k_given;
  for (int w = first;;) {
    std::uint64_t bits = d.attached[w];
    const unsigned at = static_cast<unsigned>(r - (w << 6));
    if (at < 64) bits |= std::uint64_t(1) << at;
    if (w == first) bits &= head;
    if (w == last) bits &= tail;
    if (bits == ~std::uint64_t(0)) {
      for (int u = w << 6, stop = u + 64; u < stop; u++) {
        const int p = d.parent[u];
        int root = u;
        if (p >= 0) {
          if (p == p0) {
            root = r0;
          } else if (p == p1) {
            root = r1;
          } else {
            p1 = p0, r1 = r0;
            p0 = p, r0 = root = d.find_root(p);
          }
        }
        if (root == r && --k == 0) return u;
      }
    } else {
      for (; bits; bits &= bits - 1) {
        const int u = (w << 6) + __builtin_ctzll(bits);
        if (u == r) {
          if (--k == 0) return u;
          continue;
        }
        const int p = d.parent[u];
        const int root = p == p0 ? r0 : (p == p1 ? r1 : (p1 = p0, r1 = r0, p0 = p, r0 = d.find_root(p)));
        if (root == r && --k == 0) return u;
      }
    }
    if (w++ == last) w = first, k = k_given;
  }
}

void answer_queries(walk_query* q, walk_query* const end) {
  for (; q != end; q++) {
    const int k = q->k;
    // k < 1: answered in an earlier block (k is left at 0 then), or no k-th
    // smallest to find.  A k of at least 1 stays at least 1 until it is
    // answered (it is only reduced while it exceeds the block count).
    if (k < 1) continue;
    const int r = d.find_root(q->x);
    const int f = static_cast<int>(d.block_cnt[r]);
    if (k > f) {
      q->k = k - f;
      continue;
    }
    ans[q->slot] = f == BLOCK ? L + k : scan_block(r, k) + 1;
    q->k = 0;
  }
}

void roll_back(std::size_t mark) {
  while (d.ops.size() > mark) d.undo_join();
}

}  // namespace

void walk_block() {
  walk_query* asked = queries + steps[0].queries_end;
  answer_queries(queries, asked);
  joined_at[0] = static_cast<std::uint32_t>(d.ops.size());
  for (int i = 1; i < step_count; i++) {
    const walk_step& ahead = steps[i + AHEAD];
    __builtin_prefetch(&d.parent[ahead.x]);
    __builtin_prefetch(&d.parent[ahead.y]);
    const walk_step& s = steps[i];
    roll_back(joined_at[s.depth - 1]);
    d.join_roots(s.x, s.y);
    joined_at[s.depth] = static_cast<std::uint32_t>(d.ops.size());
    walk_query* const end = queries + s.queries_end;
    if (asked != end) answer_queries(asked, end);
    asked = end;
  }
  roll_back(joined_at[0]);
}

void reset_block() {
  for (int i = 0; i < n; i++) {
    d.parent[i] = -1;
    d.block_cnt[i] = L <= i && i < R ? 1 : 0;
  }
}

void solve() {
  // The union-find and the answers are read all over in every block: on
  // huge pages their lookups stay clear of TLB misses.
  hint_huge_pages(&d, sizeof d);
  hint_huge_pages(ans, sizeof ans);
  hint_huge_pages(steps, sizeof steps);
  hint_huge_pages(queries, sizeof queries);
  calc_cnt_gets(0, true);
  lay_out_walk();
  std::fill(ans, ans + MAXN, -1);
  for (L = 0, R = BLOCK; L < n; L += BLOCK, R += BLOCK) {
    reset_block();
    walk_block();
  }
}
