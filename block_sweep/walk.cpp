#include "walk.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dsu.h"
#include "huge_pages.h"
#include "query_counts.h"
#include "version_log.h"

dsu d;
int L, R;

// Everything but the recursion itself (the query pass, the joins, the walk
// of a run, the rollback) is kept out of dfs(), so that a level of the
// recursion costs 48 bytes of stack in Release and about 270 in the
// sanitizer build, where the passes inlined made it about 800.
//
// The scan of a block meets mostly vertices that are roots of components of
// their own, and a root other than r is no member of r's component.  It
// therefore tests eight vertices at a time for that (two vector loads and an
// AND) and passes over the eight when none can be a member; otherwise it looks at each of the eight once and goes on
// after them, so no vertex is tested twice and a block full of attached
// vertices costs the plain scan plus one vector test per eight.  Vertices
// next to each other often hang under the same few vertices (the members of
// two components joined into one alternate, for example), so the roots found
// for the last two parents met are kept and reused; nothing changes during a
// scan, so they stay right.
static inline bool may_hold_member(int u, int r) {
  // The sign bit survives the AND only when all eight are roots.  Two
  // halves of four, ANDed lane by lane first: a pair of vector loads.
  using four = std::uint32_t __attribute__((vector_size(16)));
  four lo, hi;
  std::memcpy(&lo, d.parent + u, sizeof lo);
  std::memcpy(&hi, d.parent + u + 4, sizeof hi);
  const four both = lo & hi;
  const std::uint32_t all_roots = both[0] & both[1] & both[2] & both[3];
  return (all_roots >> 31) == 0 || static_cast<unsigned>(r - u) < 8;
}

// Index of the k-th member of r's component at or after L; 1 <= k <= the
// block count of r, so it lies before min(R, n).
static int scan_block(int r, int k) {
  const int end = std::min(R, n);
  int u = L;
  // (parent, its root) of the last two parents met, newest first.
  int p0 = -1, r0 = -1, p1 = -1, r1 = -1;
  for (;;) {
    while (u + 8 <= end && !may_hold_member(u, r)) u += 8;
    const int stop = std::min(u + 8, end);
    for (; u < stop; u++) {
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
    assert(u < end);
  }
}

[[gnu::noinline]] static void answer_queries(entry_list& queries) {
  for (entry& e : queries) {
    const int k = e.second.second;
    // k < 1, or answered in an earlier block: nothing to find.  A k of at
    // least 1 stays at least 1 until it is answered (it is only reduced while
    // it exceeds the block count), so this never drops a query that has an
    // answer.  k comes first: a scan leaves it at 0, so most answered entries
    // are passed over without a look at their answer slot.
    if (k < 1 || ans[e.first] != -1) continue;
    const int r = d.find_root(e.second.first);
    const int f = static_cast<int>(d.block_cnt[r]);
    if (k > f) {
      e.second.second = k - f;
    } else if (f == BLOCK) {
      ans[e.first] = L + k;
    } else {
      // The scan counts k down to 0, where the entry is left.
      ans[e.first] = scan_block(r, k) + 1;
      e.second.second = 0;
    }
  }
}

[[gnu::noinline]] static void roll_back(std::size_t mark) {
  while (d.ops.size() > mark) d.undo_join();
}

// The lists of node v, which the walk reads next: asked for before the join
// into v, so that their cache misses overlap with the join's root walks.
static inline void prefetch_node(int v) {
  __builtin_prefetch(&all[v]);
  __builtin_prefetch(&g[v]);
}

// What the walk of edge entry e reads first: its child's lists and the
// first links up from its two vertices.
static inline void prefetch_edge(const entry& e) {
  prefetch_node(e.first);
  __builtin_prefetch(&d.parent[e.second.first]);
  __builtin_prefetch(&d.parent[e.second.second]);
}

// The join of edge entry e, with the lists of its child asked for first;
// for the next sibling, if any, its lists and the parents of its two
// vertices are asked for too, to be at hand when e's subtree is done (the
// subtrees of forks are mostly short).  Out of line, like the two passes
// above, so that dfs() keeps a small frame.
[[gnu::noinline]] static void join_edge(const entry& e, const entry* next) {
  prefetch_node(e.first);
  if (next) prefetch_edge(*next);
  d.join_roots(e.second.first, e.second.second);
}

// A run of nodes with one child each (a chain of joins) is walked in a loop
// and rolled back in one go by the caller when the walk below it is done:
// the same joins and undos in the same order as one level per node, without
// a frame per node.  Answers the queries of v and of every node of the run
// below it, and returns the node where the run ends (no child, or two and
// more).
//
// The next join's memory is asked for before the query pass, so that the
// two overlap: the child's lists and the parents of the edge's vertices.
[[gnu::noinline]] static int walk_run(int v) {
  for (;;) {
    const entry_list& kids = g[v];
    const bool one = kids.size() == 1;
    if (one) prefetch_edge(kids.front());
    if (!all[v].empty()) answer_queries(all[v]);
    if (!one) return v;
    const entry& e = kids.front();
    d.join_roots(e.second.first, e.second.second);
    v = e.first;
  }
}

// dfs() recurses only at a node with two children or more.  Kept from
// being inlined into itself, which would make a frame of several levels.
[[gnu::noinline]] void dfs(int v) {
  const std::size_t mark = d.ops.size();
  v = walk_run(v);
  const std::size_t fork = d.ops.size();
  const entry* e = g[v].data();
  const entry* const end = e + g[v].size();
  for (; e != end; e++) {
    join_edge(*e, e + 1 != end ? e + 1 : nullptr);
    dfs(e->first);
    roll_back(fork);
  }
  roll_back(mark);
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
  calc_cnt_gets(0, true);
  std::fill(ans, ans + MAXN, -1);
  for (L = 0, R = BLOCK; L < n; L += BLOCK, R += BLOCK) {
    reset_block();
    dfs(0);
  }
}
