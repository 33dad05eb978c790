// The yardstick for block_sweep: the same block sweep written the
// straightforward way, to be built with -O2 and timed beside the program.
//
// One file, nothing shared with the package but the problem's bounds
// (problem_params.h, made from its problem.toml): the log read into fixed arrays
// of std::vector, a recursive count that prunes query-free children (swap
// with the last, drop the last), and per block of 8000 vertex indices one
// recursive walk with the counting union-find (packed block count and saved
// size, union by size, no path compression) and a plain upward scan of the
// block.  Queries with k < 1 keep -1, as in block_sweep.  It prints the same
// answers as block_sweep; the benchmark checks that on every input it times.
// The recursion runs on a 256 MiB thread stack.
#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "problem_params.h"

namespace {

constexpr int MAXN = versionwalks::max_n;
constexpr int BLOCK = 8000;

using entry = std::pair<int, std::pair<int, int>>;

int n, q, group, cnt_queries;
std::vector<entry> all[MAXN], g[MAXN];
int versions[MAXN], ans[MAXN], cnt_gets[MAXN];

int parent[MAXN];
std::uint32_t block_cnt[MAXN];
std::vector<std::pair<int, int>> ops;
int L, R;

int find_root(int v) {
  while (parent[v] >= 0) v = parent[v];
  return v;
}

void join_roots(int x, int y) {
  int a = find_root(x), s = find_root(y);
  if (a == s) return;
  if (parent[s] > parent[a]) std::swap(a, s);
  ops.push_back({a, s});
  parent[s] += parent[a];
  block_cnt[s] += block_cnt[a];
  block_cnt[a] |= static_cast<std::uint32_t>(-parent[a]) << 13;
  parent[a] = s;
}

void undo_join() {
  auto [a, s] = ops.back();
  ops.pop_back();
  int size = static_cast<int>(block_cnt[a] >> 13);
  parent[a] = -size;
  parent[s] += size;
  std::uint32_t count = block_cnt[a] & 0x1fff;
  block_cnt[a] = count;
  block_cnt[s] -= count;
}

void calc_cnt_gets(int v) {
  cnt_gets[v] = static_cast<int>(all[v].size());
  for (auto& e : g[v]) {
    calc_cnt_gets(e.first);
    cnt_gets[v] += cnt_gets[e.first];
  }
  for (std::size_t i = 0; i < g[v].size();) {
    if (cnt_gets[g[v][i].first] == 0) {
      std::swap(g[v][i], g[v].back());
      g[v].pop_back();
    } else {
      i++;
    }
  }
}

void dfs(int v) {
  for (auto& e : all[v]) {
    int& k = e.second.second;
    if (ans[e.first] != -1 || k < 1) continue;
    int r = find_root(e.second.first);
    int f = static_cast<int>(block_cnt[r]);
    if (k > f) {
      k -= f;
    } else if (f == BLOCK) {
      ans[e.first] = L + k;
    } else {
      for (int u = L;; u++) {
        if (find_root(u) == r && --k == 0) {
          ans[e.first] = u + 1;
          break;
        }
      }
    }
  }
  std::size_t mark = ops.size();
  for (auto& e : g[v]) {
    join_roots(e.second.first, e.second.second);
    dfs(e.first);
    while (ops.size() > mark) undo_join();
  }
}

void* run(void*) {
  std::cin >> n >> q >> group;
  int c = 0, joins = 0;
  for (int i = 1; i <= q; i++) {
    int code, x, y;
    std::cin >> code;
    if (code == 1) {
      std::cin >> x >> y;
      all[c].push_back({cnt_queries++, {x - 1, y}});
      versions[i] = c;
    } else if (code == 2) {
      std::cin >> x >> y;
      g[c].push_back({++joins, {x - 1, y - 1}});
      versions[i] = c = joins;
    } else {
      std::cin >> x;
      versions[i] = c = versions[x];
    }
  }
  calc_cnt_gets(0);
  std::fill(ans, ans + MAXN, -1);
  for (L = 0, R = BLOCK; L < n; L += BLOCK, R += BLOCK) {
    for (int i = 0; i < n; i++) {
      parent[i] = -1;
      block_cnt[i] = L <= i && i < R;
    }
    dfs(0);
  }
  for (int s = 0; s < cnt_queries; s++) std::cout << ans[s] << '\n';
  return nullptr;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::size_t(256) << 20);
  pthread_t worker;
  if (pthread_create(&worker, &attr, run, nullptr) != 0) return 1;
  pthread_join(worker, nullptr);
  return 0;
}
