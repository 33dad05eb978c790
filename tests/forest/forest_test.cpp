// Unit tests of the journaled treap forest: the exact journal records of a
// union of two single nodes, split at the extremes, get_kth at both ends,
// rollback of random unions restoring every field of every node, and the
// grouped answers of kth_answers() against one query at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "forest.h"

namespace {

// Node number k, whose key is k, as a single-node treap.
void make_leaf(int k, int priority) {
  nodes[k] = {1, 0, 0, 0};
  prio[k] = priority;
}

// A journal record read back: which field of which node, and the old value.
struct change {
  int node;
  std::string field;
  int old;
  bool operator==(const change&) const = default;
};

void PrintTo(const change& c, std::ostream* os) { *os << c.field << " of " << c.node << " was " << c.old; }

change decode(const record& r) {
  static const char* const names[] = {"size", "left", "right", "parent"};
  static_assert(sizeof names / sizeof names[0] == node_ints);
  static_assert(offsetof(treap, size) == 0 && offsetof(treap, left) == sizeof(int) &&
                offsetof(treap, right) == 2 * sizeof(int) && offsetof(treap, parent) == 3 * sizeof(int));
  return {r.node(), names[r.field()], r.old()};
}

// A record keeps its place and old value whole at the bounds of each part:
// the last node's last field, the largest size (n = MAXN) and the largest
// 19-bit value, beside bit patterns that cross the byte borders.
TEST(Record, KeepsPlaceAndValueAtTheBounds) {
  struct bound_case {
    int node;
    unsigned field;
    int old;
  };
  const bound_case cases[] = {
      {0, 0, 0},
      {MAXN, 3, MAXN},
      {MAXN, 0, (1 << record::value_bits) - 1},
      {1, 2, 1},
      {(1 << 19) - 1, 3, 0x55555},
      {0x2aaaa, 1, 0x2aaaa},
  };
  for (const bound_case& c : cases) {
    const record r(static_cast<unsigned>(c.node) * node_ints + c.field, c.old);
    EXPECT_EQ(r.node(), c.node);
    EXPECT_EQ(r.field(), c.field);
    EXPECT_EQ(r.old(), c.old);
  }
}

std::vector<change> changes(const journal<record>& j) {
  std::vector<change> v;
  for (std::size_t i = 0; i < j.size(); i++) v.push_back(decode(j[i]));
  return v;
}

void clear_journals() {
  ops1.clear();
  ops2.clear();
}

struct two_leaves {
  const char* name;
  int key_a, priority_a;
  int key_b, priority_b;
  bool a_is_root;
};

void PrintTo(const two_leaves& c, std::ostream* os) { *os << c.name; }

class UniteTwoLeaves : public testing::TestWithParam<two_leaves> {};

TEST_P(UniteTwoLeaves, JournalsExactlyTheWritesAndRollsBack) {
  const two_leaves& c = GetParam();
  clear_journals();
  int a = c.key_a, b = c.key_b;
  make_leaf(a, c.priority_a);
  make_leaf(b, c.priority_b);
  undo_mark m = take_mark();

  int root = unite(a, b);

  int child = c.a_is_root ? b : a;
  ASSERT_EQ(root, c.a_is_root ? a : b);
  EXPECT_EQ(nodes[root].size, 2);
  EXPECT_EQ(nodes[root].parent, 0);
  EXPECT_EQ(nodes[child].parent, root);
  bool child_left = child < root;
  EXPECT_EQ(nodes[root].left, child_left ? child : 0);
  EXPECT_EQ(nodes[root].right, child_left ? 0 : child);

  std::vector<change> want1 = {{child, "size", 1}, {root, "size", 1}};
  std::vector<change> want2 = {{root, "left", 0}, {root, "right", 0}, {child, "parent", 0}};
  EXPECT_EQ(changes(ops1), want1);
  EXPECT_EQ(changes(ops2), want2);

  roll_back(m);
  for (int v : {a, b}) {
    EXPECT_EQ(nodes[v].size, 1);
    EXPECT_EQ(nodes[v].left, 0);
    EXPECT_EQ(nodes[v].right, 0);
    EXPECT_EQ(nodes[v].parent, 0);
  }
  EXPECT_EQ(ops1.size(), m.m1);
  EXPECT_EQ(ops2.size(), m.m2);
}

INSTANTIATE_TEST_SUITE_P(
    Priorities, UniteTwoLeaves,
    testing::Values(two_leaves{"first_smaller_other_key_below", 5, 10, 2, 20, true},
                    two_leaves{"first_smaller_other_key_above", 2, 10, 5, 20, true},
                    two_leaves{"first_larger", 2, 30, 5, 20, false},
                    two_leaves{"equal_first_wins", 5, 7, 2, 7, true},
                    // A draw of 2^31 or more is stored negative and sorts first.
                    two_leaves{"negative_priority_is_smaller", 2, 100, 5, -100, false},
                    // The last nodes of the block: their fields' places are the largest.
                    two_leaves{"end_of_block", MAXN, 3, MAXN - 1, 4, true}),
    [](const testing::TestParamInfo<two_leaves>& p) { return p.param.name; });

TEST(Unite, NullOperandReturnsOtherAndRecordsNothing) {
  clear_journals();
  make_leaf(1, 0);
  EXPECT_EQ(unite(1, 0), 1);
  EXPECT_EQ(unite(0, 1), 1);
  EXPECT_TRUE(ops1.empty());
  EXPECT_TRUE(ops2.empty());
}

// A treap over keys 1..count, built by unions of single nodes.
int small_treap(int count, unsigned seed) {
  std::mt19937 rng(seed);
  int root = 0;
  for (int k = 1; k <= count; k++) make_leaf(k, static_cast<int>(rng()));
  for (int k = 1; k <= count; k++) root = unite(root, k);
  return root;
}

void in_order(int v, std::vector<int>& keys) {
  if (!v) return;
  in_order(nodes[v].left, keys);
  keys.push_back(v);
  in_order(nodes[v].right, keys);
}

std::vector<int> keys_of(int v) {
  std::vector<int> keys;
  in_order(v, keys);
  return keys;
}

TEST(Split, KeyAboveAllKeysLeavesEverythingLeft) {
  clear_journals();
  int root = small_treap(9, 1);
  int l = 0, r = 0;
  split(root, 10, l, r);
  EXPECT_EQ(keys_of(l), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(get_size(l), 9);
}

TEST(Split, KeyAtOrBelowSmallestLeavesEverythingRight) {
  for (int key : {1, 0, -5}) {
    clear_journals();
    int root = small_treap(9, 2);
    int l = 0, r = 0;
    split(root, key, l, r);
    EXPECT_EQ(l, 0) << key;
    EXPECT_EQ(keys_of(r), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << key;
  }
}

TEST(Split, MiddleKeyGoesRight) {
  clear_journals();
  int root = small_treap(9, 3);
  int l = 0, r = 0;
  split(root, 4, l, r);
  EXPECT_EQ(keys_of(l), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(keys_of(r), (std::vector<int>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(get_size(l) + get_size(r), 9);
}

TEST(GetKth, BothEndsAndEveryRank) {
  clear_journals();
  int root = small_treap(50, 4);
  EXPECT_EQ(get_kth(root, 1), 1);
  EXPECT_EQ(get_kth(root, 50), 50);
  for (int k = 1; k <= 50; k++) EXPECT_EQ(get_kth(root, k), k);
}

// Every field of every node, the null node included, to compare the forest
// before and after a rollback.
std::vector<treap> snapshot(int count) { return std::vector<treap>(nodes, nodes + count + 1); }

bool same(const std::vector<treap>& x, const std::vector<treap>& y) {
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const treap& a, const treap& b) {
    return std::memcmp(&a, &b, sizeof(treap)) == 0;
  });
}

// Checks the treap under v: keys ordered, heap on priority, sizes, parent links.
int check_treap(int v, int lo, int hi) {
  if (!v) return 0;
  const treap& x = nodes[v];
  EXPECT_TRUE(lo < v && v < hi);
  for (int c : {x.left, x.right})
    if (c) {
      EXPECT_EQ(nodes[c].parent, v);
      EXPECT_LE(prio[v], prio[c]);
    }
  int size = 1 + check_treap(x.left, lo, v) + check_treap(x.right, v, hi);
  EXPECT_EQ(x.size, size);
  return size;
}

class ForestRollback : public testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    clear_journals();
    gen.seed(GetParam());
    n = 120;
    build_forest();
  }
  void TearDown() override {
    for (int i = 0; i < n; i++) t[i] = 0;
    n = 0;
  }
  // Unites the components of random pairs of vertices, checking the forest.
  void random_unions(std::mt19937& rng, int count) {
    for (int j = 0; j < count; j++) {
      int a = get_root(t[rng() % n]);
      int b = get_root(t[rng() % n]);
      if (a == b) continue;
      int size = get_size(a) + get_size(b);
      int root = unite(a, b);
      ASSERT_TRUE(root == a || root == b);
      EXPECT_EQ(nodes[root].parent, 0);
      EXPECT_EQ(check_treap(root, 0, n + 1), size);
    }
    for (int i = 0; i < n; i++) EXPECT_EQ(get_kth(get_root(t[i]), 1) <= i + 1, true);
  }
};

TEST_P(ForestRollback, RestoresEveryFieldAndJournalLength) {
  std::mt19937 rng(GetParam() * 7 + 1);
  std::vector<treap> at_start = snapshot(n);
  undo_mark start = take_mark();
  random_unions(rng, 60);

  std::vector<treap> at_middle = snapshot(n);
  undo_mark middle = take_mark();
  random_unions(rng, 200);
  roll_back(middle);
  EXPECT_TRUE(same(snapshot(n), at_middle));
  EXPECT_EQ(ops1.size(), middle.m1);
  EXPECT_EQ(ops2.size(), middle.m2);

  roll_back(start);
  EXPECT_TRUE(same(snapshot(n), at_start));
  EXPECT_EQ(ops1.size(), start.m1);
  EXPECT_EQ(ops2.size(), start.m2);
}

// kth_answers() on every vertex with every k from -1 to one past its
// component's size, in one run of entries (many groups, the last one part
// full), against get_root() and get_kth() one query at a time.
TEST_P(ForestRollback, AnswersEveryRankInGroups) {
  std::mt19937 rng(GetParam() * 11 + 3);
  random_unions(rng, 90);
  std::vector<entry> queries;
  std::vector<int> want;
  for (int x = 0; x < n; x++) {
    const int root = get_root(t[x]);
    for (int k = -1; k <= get_size(root) + 1; k++) {
      queries.push_back({static_cast<int>(queries.size()), {x, k}});
      want.push_back(k < 1 || k > get_size(root) ? -1 : get_kth(root, k));
    }
  }
  // The last group of 16 part full.
  if (queries.size() % 16 == 0) {
    queries.pop_back();
    want.pop_back();
  }
  ASSERT_LE(queries.size(), std::size_t(MAXN));
  std::fill(ans, ans + queries.size(), -7);
  kth_answers(queries.data(), queries.data() + queries.size());
  EXPECT_EQ(std::vector<int>(ans, ans + queries.size()), want);
  // An empty run writes nothing.
  ans[0] = -7;
  kth_answers(queries.data(), queries.data());
  EXPECT_EQ(ans[0], -7);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ForestRollback, testing::Values(1u, 2u, 3u, 5489u));

}  // namespace
