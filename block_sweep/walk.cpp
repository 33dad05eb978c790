#include "walk.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "dsu.h"
#include "query_counts.h"
#include "version_log.h"

dsu d;
int L, R;

// The query pass and the rollback are kept out of dfs() so that the frame
// of each tree level stays small.  In Release it is 96 bytes either way; in
// the sanitizer build the two passes inlined made it about 800 bytes, and the
// deepest chain (500553 levels) outgrew the 256 MiB stack.  Apart, a level
// takes about 400 bytes there.
// The scan of a block meets mostly vertices that are roots of components of
// their own.  A root other than r is no member of r's component, so runs of
// such vertices are passed over eight at a time (a test the compiler turns
// into a few vector compares) before the scan looks at single vertices again.
// Returns the first u' >= u below end at which a member may stand, or the
// start of the last run of fewer than eight.
static inline int skip_other_roots(int u, int end, int r) {
  while (u + 8 <= end) {
    int maybe = 0;
    for (int j = 0; j < 8; j++) maybe |= (d.parent[u + j] >= 0) | (u + j == r);
    if (maybe) break;
    u += 8;
  }
  return u;
}

[[gnu::noinline]] static void answer_queries(entry_list& queries) {
  for (entry& e : queries) {
    int k = e.second.second;
    // Answered in an earlier block, or k < 1: nothing to find.  A k of at
    // least 1 stays at least 1 until it is answered (it is only reduced while
    // it exceeds the block count), so this never drops a query that has an
    // answer.
    if (ans[e.first] != -1 || k < 1) continue;
    const int r = d.find_root(e.second.first);
    const int f = static_cast<int>(d.block_cnt[r]);
    if (k > f) {
      e.second.second = k - f;
    } else if (f == BLOCK) {
      ans[e.first] = L + k;
    } else {
      // 1 <= k <= f: the k-th member in the block lies before R.  k counts
      // down in a register; the entry is left at 0, where the count ends.
      const int end = std::min(R, n);
      int u = L;
      for (;; u++) {
        u = skip_other_roots(u, end, r);
        if (d.find_root(u) == r && --k == 0) break;
      }
      e.second.second = 0;
      ans[e.first] = u + 1;
    }
  }
}

[[gnu::noinline]] static void roll_back(std::size_t mark) {
  while (d.ops.size() > mark) d.undo_join();
}

void dfs(int v) {
  if (!all[v].empty()) answer_queries(all[v]);
  const std::size_t mark = d.ops.size();
  for (const entry& e : g[v]) {
    d.join_roots(e.second.first, e.second.second);
    dfs(e.first);
    roll_back(mark);
  }
}

void reset_block() {
  for (int i = 0; i < n; i++) {
    d.parent[i] = -1;
    d.block_cnt[i] = L <= i && i < R ? 1 : 0;
  }
}

void solve() {
  calc_cnt_gets(0, true);
  std::fill(ans, ans + MAXN, -1);
  for (L = 0, R = BLOCK; L < n; L += BLOCK, R += BLOCK) {
    reset_block();
    dfs(0);
  }
}
