/*
 * Files each operation under the node current when it is read, giving a tree that can be walked
 * later with answers still printed in input order.
 */
#include "version_log.h"

#include <cstring>

#include "huge_pages.h"

int n, q, group;
entry_list all[MAXN];
entry_list g[MAXN];
int versions[MAXN];
int ans[MAXN];
int cnt_queries;
int cnt_joins;

void read_log(std::istream& in) {
  hint_huge_pages(all, sizeof all);
  hint_huge_pages(g, sizeof g);
  in >> n >> q >> group;
  int c = 0, joins = 0, queries = 0;
  for (int i = 1; i <= q; i++) {
    int code = 0;
    in >> code;
    if (code == 1) {
      int x = 0, k = 0;
      in >> x >> k;
      all[c].push_back({queries++, {x - 1, k}});
      versions[i] = c;
    } else if (code == 2) {
      int x = 0, y = 0;
      in >> x >> y;
      g[c].push_back({++joins, {x - 1, y - 1}});
      versions[i] = c = joins;
    } else {
      int j = 0;
      in >> j;
      // Every operation records its node, queries and returns too, so j may name any earlier one;
      // j = 0 gives node 0.
      c = versions[j];
      versions[i] = c;
    }
  }
  cnt_queries = queries;
  cnt_joins = joins;
}

void print_answers(std::ostream& out) {
  for (int s = 0; s < cnt_queries; s++) out << ans[s] << '\n';
}

void clear_log() {
  // The loop needs cnt_joins as read, so the counts are zeroed last.
  for (int v = 0; v <= cnt_joins; v++) {
    all[v].clear();
    g[v].clear();
  }
  std::memset(versions, 0, sizeof versions);
  std::memset(ans, 0, sizeof ans);
  n = q = group = cnt_queries = cnt_joins = 0;
}
