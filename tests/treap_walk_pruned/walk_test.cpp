// Unit test of what the pruned walk must not touch: the joins of a subtree
// without queries, and, below a join that unites all n vertices, every query
// vertex and every join.  Those joins and queries name vertex numbers above
// n, which have no forest node: the test points their t[x - 1] far beyond the
// node block, so a walk that looked any of them up would crash instead of
// printing the answers; a walk that skips them answers from the rest of the
// log.
#include <gtest/gtest.h>

#include <climits>

#include <sstream>
#include <string>
#include <vector>

#include "forest.h"
#include "walk.h"

namespace {

struct walk_case {
  const char* name;
  const char* log;
  std::vector<int> answers;
};

void PrintTo(const walk_case& c, std::ostream* os) { *os << c.name; }

class PrunedWalk : public testing::TestWithParam<walk_case> {
 protected:
  // A node number whose node would lie gigabytes past the end of the block.
  static constexpr int absent = INT_MAX;
  void SetUp() override {
    clear_log();
    for (int& v : t) v = absent;
  }
  void TearDown() override {
    for (int& v : t) v = 0;
    clear_log();
  }
};

TEST_P(PrunedWalk, NeverLooksUpWhatItSkips) {
  const walk_case& c = GetParam();
  std::istringstream in(c.log);
  read_log(in);
  solve();
  ASSERT_EQ(t[8], absent);  // vertex 9 has no node in any case below

  EXPECT_EQ(std::vector<int>(ans, ans + cnt_queries), c.answers);
  EXPECT_EQ(ops1.size(), 0u);
  EXPECT_EQ(ops2.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, PrunedWalk,
    testing::Values(
        // Nodes 1 and 2 hold no query and join vertex 9: neither is entered.
        walk_case{"query_free_subtree",
                  "3 4 0\n"
                  "2 9 9\n"
                  "2 9 1\n"
                  "0 0\n"
                  "1 1 1\n",
                  {1}},
        // n = 2: the join of 1 and 2 fires connected mode.  Below it the
        // queries name vertices 8 and 9 and answer from k alone (k < 1 and
        // k > n answer -1), the join of 9 and 8 is walked without a lookup,
        // and the query-free child that joins 9 with itself is skipped.
        walk_case{"connected_mode",
                  "2 10 0\n"
                  "1 1 2\n"
                  "2 1 2\n"
                  "1 9 2\n"
                  "2 9 8\n"
                  "1 8 1\n"
                  "1 9 3\n"
                  "1 9 0\n"
                  "0 3\n"
                  "2 9 9\n"
                  "0 0\n",
                  {-1, 2, 1, -1, -1}}),
    [](const testing::TestParamInfo<walk_case>& p) { return p.param.name; });

}  // namespace
