// Unit tests of the query counts: the counts of a small branching tree read
// from a log, and the pruning of one node's edge list, which must keep the
// entries whose child counts at least 1 in exactly the order that "exchange
// with the last, drop the last, look at the same place again" leaves.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "query_counts.h"

namespace {

// The tests build trees of at most this many nodes, by hand or by read_log.
constexpr int kNodes = 8;

class QueryCounts : public testing::Test {
 protected:
  void SetUp() override { clear_nodes(); }
  void TearDown() override { clear_nodes(); }
  // Empties the tree and marks every count as not yet written.
  static void clear_nodes() {
    clear_log();
    for (int v = 0; v < kNodes; v++) {
      all[v].clear();
      g[v].clear();
      cnt_gets[v] = -1;
    }
  }
};

// n = 4.  Node 0 holds a query and has children 1 and 5; node 1 holds a
// query and has children 2 and 4; node 2 holds none and leads to node 3 with
// two queries; node 4 holds the last query of the log; node 5 holds none and
// has children 6 (one query) and 7 (none).
const char* const kBranchingLog =
    "4 17 0\n"
    "1 1 1\n"   // query at node 0
    "2 1 2\n"   // node 1
    "1 2 1\n"   // query at node 1
    "2 2 3\n"   // node 2
    "2 3 4\n"   // node 3
    "1 1 1\n"   // query at node 3
    "1 4 2\n"   // query at node 3
    "0 3\n"     // back to node 1
    "2 1 4\n"   // node 4, second child of node 1
    "0 0\n"     // back to node 0
    "2 3 3\n"   // node 5, second child of node 0
    "2 1 1\n"   // node 6
    "1 3 1\n"   // query at node 6
    "0 11\n"    // back to node 5
    "2 2 2\n"   // node 7, no query below
    "3 9\n"     // back to node 4
    "1 4 4\n";  // query at node 4

std::vector<entry_list> edge_lists() {
  return std::vector<entry_list>(g, g + kNodes);
}

// The count alone leaves every list as it was; with pruning node 5 loses
// node 7, its only child that counts 0.  The counts are the same either way.
TEST_F(QueryCounts, CountsEverySubtreeOfABranchingTree) {
  for (bool prune : {false, true}) {
    SCOPED_TRACE(prune ? "with pruning" : "count only");
    clear_nodes();
    std::istringstream in(kBranchingLog);
    read_log(in);
    std::vector<entry_list> want_lists = edge_lists();
    if (prune) want_lists[5] = {{6, {0, 0}}};

    calc_cnt_gets(0, prune);

    const int want[kNodes] = {6, 4, 2, 2, 1, 1, 1, 0};
    for (int v = 0; v < kNodes; v++) EXPECT_EQ(cnt_gets[v], want[v]) << "node " << v;
    EXPECT_EQ(edge_lists(), want_lists);
  }
}

// One row: the counts of node 0's children A, B, ... in list order, and the
// children left in g[0] after pruning, in order.
struct prune_row {
  const char* name;
  std::vector<int> counts;
  std::string after;
};

// Child letter A, B, ... is node 1, 2, ...; its edge entry carries vertex
// indices that differ from every other entry's, so that an exchange that
// moved only part of an entry would show.
entry edge_to(char child) {
  int c = child - 'A' + 1;
  return {c, {10 * c + 1, 10 * c + 2}};
}

TEST_F(QueryCounts, PruningKeepsCountedChildrenInExchangeOrder) {
  const prune_row rows[] = {
      {"zero_kept_zero", {0, 5, 0}, "B"},
      {"kept_zero_kept", {3, 0, 7}, "AC"},
      {"zero_first_last_moves_to_front", {0, 4, 6}, "CB"},
      {"all_zero", {0, 0}, ""},
      {"single_zero", {0}, ""},
      {"zero_last", {2, 0}, "A"},
      {"zero_zero_kept_zero", {0, 0, 5, 0}, "C"},
  };
  for (const prune_row& row : rows) {
    SCOPED_TRACE(row.name);
    clear_nodes();
    int total = 0;
    for (std::size_t i = 0; i < row.counts.size(); i++) {
      char child = static_cast<char>('A' + i);
      g[0].push_back(edge_to(child));
      for (int j = 0; j < row.counts[i]; j++) all[edge_to(child).first].push_back({total++, {0, 1}});
    }

    calc_cnt_gets(0, true);

    entry_list want;
    for (char child : row.after) want.push_back(edge_to(child));
    EXPECT_EQ(g[0], want);
    EXPECT_EQ(cnt_gets[0], total);
    for (std::size_t i = 0; i < row.counts.size(); i++)
      EXPECT_EQ(cnt_gets[i + 1], row.counts[i]) << "child " << static_cast<char>('A' + i);
  }
}

}  // namespace
