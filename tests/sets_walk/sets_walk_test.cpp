// In-process tests of the union-find with order-statistic sets: which root
// a join attaches, that an undo restores parent and sets exactly, and that a
// whole walk of random logs answers like a direct replay of the log and
// leaves every vertex alone again with an empty journal.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dsu.h"
#include "version_log.h"
#include "walk.h"

namespace {

std::vector<int> values(const ordered_set& s) { return std::vector<int>(s.begin(), s.end()); }

// The tests use vertex indices below this bound only.
constexpr int USED = 16;

// Every vertex index below `count` alone with its own number, as solve()
// leaves it; the others empty with parent 0, as before the set-up.
void reset_engine(int count) {
  for (int i = 0; i < USED; i++) {
    d.sets[i].clear();
    d.parent[i] = 0;
  }
  d.ops.clear();
  for (int i = 0; i < count; i++) {
    d.parent[i] = -1;
    d.sets[i].insert(i + 1);
  }
}

// Builds one component of vertex indices [first, first + size) and returns
// its root.
int component(int first, int size) {
  for (int i = first + 1; i < first + size; i++) d.join_roots(d.find_root(first), d.find_root(i));
  return d.find_root(first);
}

struct tie_case {
  const char* name;
  int size_x, size_y;
  bool x_attached;
};

void PrintTo(const tie_case& c, std::ostream* os) { *os << c.name; }

class JoinRoots : public testing::TestWithParam<tie_case> {};

TEST_P(JoinRoots, AttachesBySizeAndUndoRestoresExactly) {
  const tie_case& c = GetParam();
  const int total = c.size_x + c.size_y;
  reset_engine(total + 1);
  const int rx = component(0, c.size_x);
  const int ry = component(c.size_x, c.size_y);
  ASSERT_NE(rx, ry);

  std::vector<int> parent_before(d.parent, d.parent + total + 1);
  std::vector<std::vector<int>> sets_before;
  for (int i = 0; i <= total; i++) sets_before.push_back(values(d.sets[i]));
  const std::size_t mark = d.ops.size();

  d.join_roots(rx, ry);

  const int a = c.x_attached ? rx : ry, s = c.x_attached ? ry : rx;
  ASSERT_EQ(d.ops.size(), mark + 1);
  EXPECT_EQ(d.ops.back(), std::make_pair(a, s));
  EXPECT_EQ(d.parent[a], s);
  EXPECT_EQ(d.parent[s], -total);
  std::vector<int> everyone;
  for (int v = 1; v <= total; v++) everyone.push_back(v);
  EXPECT_EQ(values(d.sets[s]), everyone);
  EXPECT_EQ(values(d.sets[a]), sets_before[a]);
  for (int i = 0; i < total; i++) EXPECT_EQ(d.find_root(i), s) << i;
  EXPECT_EQ(d.find_root(total), total);

  d.roll_back(mark);

  EXPECT_EQ(d.ops.size(), mark);
  EXPECT_EQ(std::vector<int>(d.parent, d.parent + total + 1), parent_before);
  for (int i = 0; i <= total; i++) EXPECT_EQ(values(d.sets[i]), sets_before[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, JoinRoots,
                         testing::Values(tie_case{"equal_1", 1, 1, true},
                                         tie_case{"equal_3", 3, 3, true},
                                         tie_case{"x_smaller", 2, 5, true},
                                         tie_case{"y_smaller", 5, 2, false},
                                         tie_case{"y_one_smaller", 4, 3, false},
                                         tie_case{"x_one_smaller", 3, 4, true}),
                         [](const testing::TestParamInfo<tie_case>& p) { return p.param.name; });

struct random_log {
  std::string text;
  std::vector<int> answers;
  int joined_answers;  // answers that only a joined component can give
};

// A random log over at most 9 vertices, with its answers worked out by
// replaying it: the component labels of every version are kept in full, and
// a query scans the vertices of its component in increasing order.
random_log make_log(std::mt19937& rng) {
  auto draw = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int vertices = draw(1, 9), ops = draw(0, 80);
  std::ostringstream out;
  out << vertices << ' ' << ops << ' ' << draw(0, 3) << '\n';
  std::vector<int> start(vertices);
  for (int v = 0; v < vertices; v++) start[v] = v;
  std::vector<std::vector<int>> after(1, start);
  std::vector<int> answers;
  int joined = 0;
  std::vector<int> label = start;
  for (int i = 1; i <= ops; i++) {
    const int kind = draw(0, 9);
    if (kind < 4) {
      const int x = draw(1, vertices), y = draw(1, vertices);
      out << "2 " << x << ' ' << y << '\n';
      const int from = label[y - 1], to = label[x - 1];
      for (int& l : label)
        if (l == from) l = to;
    } else if (kind < 8) {
      const int x = draw(1, vertices), k = draw(-1, vertices + 1);
      out << "1 " << x << ' ' << k << '\n';
      int answer = -1, seen = 0;
      for (int v = 0; v < vertices && answer < 0; v++)
        if (label[v] == label[x - 1] && ++seen == k) answer = v + 1;
      answers.push_back(answer);
      joined += k >= 2 && answer > 0;
    } else {
      const int j = draw(0, i - 1);
      out << draw(3, 5) << ' ' << j << '\n';
      label = after[j];
    }
    after.push_back(label);
  }
  return {out.str(), answers, joined};
}

TEST(Walk, RandomLogsAnswerLikeReplayAndLeaveEveryVertexAlone) {
  std::mt19937 rng(20240611);
  int joined_answers = 0;
  for (int round = 0; round < 300; round++) {
    random_log log = make_log(rng);
    clear_log();
    reset_engine(0);
    std::istringstream in(log.text);
    read_log(in);
    solve();

    ASSERT_EQ(cnt_queries, static_cast<int>(log.answers.size()));
    for (int s = 0; s < cnt_queries; s++) ASSERT_EQ(ans[s], log.answers[s]) << "slot " << s << " of\n"
                                                                            << log.text;
    EXPECT_TRUE(d.ops.empty());
    for (int i = 0; i < n; i++) {
      ASSERT_EQ(d.parent[i], -1) << i << " in\n"
                                 << log.text;
      ASSERT_EQ(values(d.sets[i]), std::vector<int>{i + 1}) << i << " in\n"
                                                            << log.text;
    }
    for (int i = n; i < USED; i++) ASSERT_TRUE(d.sets[i].empty()) << i;
    joined_answers += log.joined_answers;
  }
  // The logs must make the walk answer from joined components, not only from
  // vertices alone.
  EXPECT_GT(joined_answers, 300);
}

}  // namespace
