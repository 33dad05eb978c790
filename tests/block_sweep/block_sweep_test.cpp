// In-process tests of the block sweep: the packed word a join leaves, the
// bit of the attached root, and its exact undo (sizes up to half of MAXN),
// and sweeps of logs too long for a case table (components of 8000 and more
// vertices), where the k left in a laid-out query shows what happened to
// it: an answered query is left at 0, a query not yet answered holds what is
// still to be found, and k < 1 is never touched.  A log of runs and forks
// checks the walk's answers against a replay of each query's path and the
// union-find left as the reset made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dsu.h"
#include "query_counts.h"
#include "version_log.h"
#include "walk.h"
#include "walk_order.h"

namespace {

// Members of [first, first + size) that lie in the block [L, L + BLOCK).
std::uint32_t in_block(int first, int size) {
  const int lo = std::max(first, L), hi = std::min(first + size, L + BLOCK);
  return hi > lo ? static_cast<std::uint32_t>(hi - lo) : 0;
}

// One component of vertex indices [first, first + size); returns its root.
int component(int first, int size) {
  for (int i = first + 1; i < first + size; i++) d.join_roots(i, first);
  return d.find_root(first);
}

struct join_case {
  const char* name;
  int block_start;
  int size_x, size_y;  // x's component comes first, y's right after it
  bool x_attached;
};

void PrintTo(const join_case& c, std::ostream* os) { *os << c.name; }

class JoinRoots : public testing::TestWithParam<join_case> {};

TEST_P(JoinRoots, PacksCountAndSizeAndUndoRestoresExactly) {
  const join_case& c = GetParam();
  const int total = c.size_x + c.size_y;
  clear_log();
  n = total + 1;
  L = c.block_start;
  R = L + BLOCK;
  reset_block();
  d.ops.clear();
  const int rx = component(0, c.size_x);
  const int ry = component(c.size_x, c.size_y);
  ASSERT_NE(rx, ry);
  ASSERT_EQ(d.block_cnt[rx], in_block(0, c.size_x));
  ASSERT_EQ(d.block_cnt[ry], in_block(c.size_x, c.size_y));

  const std::vector<int> parent_before(d.parent, d.parent + n);
  const std::vector<std::uint32_t> cnt_before(d.block_cnt, d.block_cnt + n);
  const std::size_t mark = d.ops.size();

  // Joined through two vertices that are not the roots.
  d.join_roots(c.size_x - 1, total - 1);

  const int a = c.x_attached ? rx : ry, s = c.x_attached ? ry : rx;
  const std::uint32_t a_size = static_cast<std::uint32_t>(c.x_attached ? c.size_x : c.size_y);
  ASSERT_EQ(d.ops.size(), mark + 1);
  EXPECT_EQ(d.ops.back(), std::make_pair(a, s));
  EXPECT_EQ(d.parent[a], s);
  EXPECT_EQ(d.parent[s], -total);
  EXPECT_EQ(d.block_cnt[s], in_block(0, total));
  EXPECT_EQ(d.block_cnt[a], cnt_before[a] | a_size << 13);
  EXPECT_EQ(d.find_root(0), s);
  EXPECT_EQ(d.find_root(total - 1), s);
  EXPECT_EQ(d.find_root(total), total);
  EXPECT_TRUE(d.is_attached(a));
  EXPECT_FALSE(d.is_attached(s));

  // A join inside one component records and changes nothing.
  d.join_roots(0, total - 1);
  EXPECT_EQ(d.ops.size(), mark + 1);
  EXPECT_EQ(d.parent[s], -total);

  d.undo_join();

  EXPECT_EQ(d.ops.size(), mark);
  EXPECT_EQ(std::vector<int>(d.parent, d.parent + n), parent_before);
  EXPECT_EQ(std::vector<std::uint32_t>(d.block_cnt, d.block_cnt + n), cnt_before);
  EXPECT_FALSE(d.is_attached(a));
}

// The largest attached component, 250277 vertices, is half of MAXN: its
// saved size fills the 19 bits above the count up to bit 30.
INSTANTIATE_TEST_SUITE_P(
    Sizes, JoinRoots,
    testing::Values(join_case{"equal_1", 0, 1, 1, true}, join_case{"equal_5", 0, 5, 5, true},
                    join_case{"x_smaller", 0, 2, 5, true}, join_case{"y_smaller", 0, 5, 2, false},
                    join_case{"y_one_smaller", 0, 4, 3, false},
                    join_case{"x_outside_block", 8000, 9000, 9001, true},
                    join_case{"both_cover_block_part", 6000, 7000, 3000, false},
                    join_case{"half_of_maxn", 248000, 250277, 250277, true},
                    join_case{"half_of_maxn_y_smaller", 248000, 250278, 250276, false}),
    [](const testing::TestParamInfo<join_case>& p) { return p.param.name; });

// A log on `vertices` vertices: a chain of joins (i, i + 1) up to vertex
// `top`, then one query (1, k) at the bottom for each k.
std::string chain_log(int vertices, int top, const std::vector<int>& ks) {
  std::ostringstream out;
  out << vertices << ' ' << (top - 1) + ks.size() << " 0\n";
  for (int i = 1; i < top; i++) out << "2 " << i << ' ' << i + 1 << '\n';
  for (int k : ks) out << "1 " << (k > 0 ? (k * 7919) % top + 1 : top) << ' ' << k << '\n';
  return out.str();
}

void read(const std::string& text) {
  clear_log();
  std::istringstream in(text);
  read_log(in);
}

// The k the sweep left in the laid-out query of answer slot s.
int stored_k(int s) {
  for (int i = 0; i < steps[step_count - 1].queries_end; i++)
    if (queries[i].slot == s) return queries[i].k;
  ADD_FAILURE() << "no query of slot " << s;
  return 0;
}

// Every vertex below n alone again, the block [first, first + BLOCK) as the
// reset left it, no join in force: what a whole walk must leave behind.
void expect_block_state_restored(int first) {
  EXPECT_TRUE(d.ops.empty());
  for (int i = 0; i < n; i++) {
    ASSERT_EQ(d.parent[i], -1) << i;
    ASSERT_FALSE(d.is_attached(i)) << i;
    ASSERT_EQ(d.block_cnt[i], first <= i && i < first + BLOCK ? 1u : 0u) << i;
  }
}

TEST(Sweep, ComponentCoveringTheWholeBlockAnswersEveryKWithoutAScan) {
  const std::vector<int> ks = {1, 2, 3999, 4000, 4001, 7999, 8000, 8001, 0, -1};
  read(chain_log(8000, 8000, ks));
  solve();
  for (std::size_t s = 0; s < ks.size(); s++) {
    const int k = ks[s];
    EXPECT_EQ(ans[s], k >= 1 && k <= 8000 ? k : -1) << "k = " << k;
  }
  // One block: 1 <= k <= 8000 answered from k alone; 8001 reduced by the
  // 8000 members of the block; k < 1 never looked at.
  for (std::size_t s = 0; s < ks.size(); s++) {
    const int k = ks[s];
    EXPECT_EQ(stored_k(static_cast<int>(s)), k == 8001 ? 1 : k < 1 ? k
                                                                   : 0)
        << "k = " << k;
  }
  EXPECT_EQ(L, 8000);
  expect_block_state_restored(0);
}

TEST(Sweep, AnswerInTheSecondBlockIsFoundByTheScan) {
  const std::vector<int> ks = {8001, 8000, 1, 8002, 0};
  read(chain_log(8001, 8001, ks));
  solve();
  EXPECT_EQ(ans[0], 8001);
  EXPECT_EQ(ans[1], 8000);
  EXPECT_EQ(ans[2], 1);
  EXPECT_EQ(ans[3], -1);
  EXPECT_EQ(ans[4], -1);
  // 8001: 1 left after the first block, answered by the scan of the second.
  // 8000 and 1: answered in the first block, where the component covers all
  // of it.  8002: 2 after the first block, 1 after the second (one member
  // there), never answered.  0 is left alone.
  EXPECT_EQ(stored_k(0), 0);
  EXPECT_EQ(stored_k(1), 0);
  EXPECT_EQ(stored_k(2), 0);
  EXPECT_EQ(stored_k(3), 1);
  EXPECT_EQ(stored_k(4), 0);
  EXPECT_EQ(L, 16000);
  expect_block_state_restored(8000);
}

// The sweep of solve() one block at a time, to see the queries between the
// blocks: {3, 8006, 9001} on 9001 vertices.
TEST(Sweep, KIsReducedInTheFirstBlockAndAnsweredInTheSecond) {
  read(
      "9001 8 0\n"
      "2 3 8006\n"
      "2 9001 8006\n"
      "1 3 2\n"
      "1 8006 4\n"
      "1 9001 0\n"
      "1 9001 -7\n"
      "1 9000 1\n"
      "1 8006 1\n");
  calc_cnt_gets(0, true);
  lay_out_walk();
  std::fill(ans, ans + MAXN, -1);
  // The six queries, at the bottom, in slot order.
  auto ks = [&] {
    std::vector<int> v;
    for (int s = 0; s < 6; s++) v.push_back(stored_k(s));
    return v;
  };

  L = 0, R = BLOCK;
  reset_block();
  walk_block();
  expect_block_state_restored(0);
  // 3 is the component's one member in the first block: k = 2 and 4 lose 1;
  // k = 1 asked at 8006 is 3, found by the scan.  9000 alone lies in the
  // second block.
  EXPECT_EQ(ks(), (std::vector<int>{1, 3, 0, -7, 1, 0}));
  EXPECT_EQ(std::vector<int>(ans, ans + 6), (std::vector<int>{-1, -1, -1, -1, -1, 3}));

  L = BLOCK, R = 2 * BLOCK;
  reset_block();
  walk_block();
  expect_block_state_restored(BLOCK);
  // Two members, 8006 and 9001, in the second block.
  EXPECT_EQ(ks(), (std::vector<int>{0, 1, 0, -7, 0, 0}));
  EXPECT_EQ(std::vector<int>(ans, ans + 6), (std::vector<int>{8006, -1, -1, -1, 9000, 3}));
}

// A log whose tree mixes long runs of single-child nodes with forks: joins
// mostly go on from the current node, now and then a return goes back to an
// earlier operation and starts a branch there.  Joins pick vertices from
// three bands that straddle the two blocks of 9000 vertices, some join a
// vertex with itself or two vertices already joined (no record), and queries
// are asked inside runs, at forks and at leaves.  The answers must be those
// of a replay of the joins on the path to each query's node, and every walk
// must leave the union-find as the reset made it.
std::string runs_and_forks_log(unsigned seed, int ops) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  auto vertex = [&] {
    const int band = pick(0, 2);
    return band == 0 ? pick(1, 30) : band == 1 ? pick(7985, 8015)
                                               : pick(8980, 9000);
  };
  std::ostringstream out;
  out << 9000 << ' ' << ops << " 0\n";
  for (int i = 1; i <= ops; i++) {
    const int w = pick(0, 99);
    if (w < 55) {
      const int x = vertex();
      out << "2 " << x << ' ' << (w < 5 ? x : vertex()) << '\n';
    } else if (w < 90) {
      out << "1 " << vertex() << ' ' << pick(1, 6) << '\n';
    } else {
      out << "3 " << pick(0, i - 1) << '\n';
    }
  }
  return out.str();
}

// The answer of every query, from the joins on the path from node 0 to the
// query's node replayed on a plain union-find; read from the tree as read,
// before the sweep prunes it.
std::vector<int> replayed_answers() {
  std::vector<int> up(MAXN, -1);
  std::vector<std::pair<int, int>> join_of(MAXN);
  std::vector<int> nodes;
  for (int v = 0; v < MAXN; v++) {
    if (!all[v].empty()) nodes.push_back(v);
    for (const entry& e : g[v]) up[e.first] = v, join_of[e.first] = e.second;
  }
  std::vector<int> want(cnt_queries, -1);
  for (int v : nodes) {
    std::vector<int> root(n);
    for (int i = 0; i < n; i++) root[i] = i;
    auto find = [&](int x) {
      while (root[x] != x) x = root[x];
      return x;
    };
    for (int u = v; u != 0; u = up[u]) root[find(join_of[u].first)] = find(join_of[u].second);
    for (const entry& e : all[v]) {
      const int r = find(e.second.first);
      for (int i = 0, seen = 0; i < n; i++)
        if (find(i) == r && ++seen == e.second.second) {
          want[e.first] = i + 1;
          break;
        }
    }
  }
  return want;
}

TEST(Sweep, RunsOfSingleChildrenMixedWithForksAnswerAsTheReplayAndUndoEverything) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    read(runs_and_forks_log(seed, 1500));
    const std::vector<int> want = replayed_answers();

    calc_cnt_gets(0, true);
    // The pruned tree must hold both shapes: runs of at least two nodes with
    // one child, and forks.
    int forks = 0, longest_run = 0;
    for (int v = 0, run = 0; v < MAXN; v++) {
      if (g[v].size() >= 2) forks++;
      run = g[v].size() == 1 && g[g[v][0].first].size() == 1 ? run + 1 : 0;
      longest_run = std::max(longest_run, run);
    }
    ASSERT_GE(forks, 10);
    ASSERT_GE(longest_run, 5);

    lay_out_walk();
    std::fill(ans, ans + MAXN, -1);
    for (L = 0, R = BLOCK; L < n; L += BLOCK, R += BLOCK) {
      reset_block();
      walk_block();
      expect_block_state_restored(L);
    }
    EXPECT_EQ(std::vector<int>(ans, ans + cnt_queries), want);
    int answered = 0;
    for (int a : want) answered += a != -1;
    EXPECT_GE(answered, cnt_queries / 3);
  }
}

}  // namespace
