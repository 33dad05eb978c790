// Unit tests of the journaled treap forest: the exact journal records of a
// union of two single nodes, split at the extremes, get_kth at both ends, and
// rollback of random unions restoring every field of every node.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "forest.h"

namespace {

treap leaf(int key, int priority) { return {1, key, priority, nullptr, nullptr, nullptr}; }

template <class T>
std::vector<T> records(const journal<T>& j) {
  std::vector<T> v;
  for (std::size_t i = 0; i < j.size(); i++) v.push_back(j[i]);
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
  treap a = leaf(c.key_a, c.priority_a), b = leaf(c.key_b, c.priority_b);
  undo_mark m = take_mark();

  treap* root = unite(&a, &b);

  treap* child = c.a_is_root ? &b : &a;
  ASSERT_EQ(root, c.a_is_root ? &a : &b);
  EXPECT_EQ(root->size, 2);
  EXPECT_EQ(root->parent, nullptr);
  EXPECT_EQ(child->parent, root);
  bool child_left = child->key < root->key;
  EXPECT_EQ(root->left, child_left ? child : nullptr);
  EXPECT_EQ(root->right, child_left ? nullptr : child);

  std::vector<std::pair<int*, int>> want1 = {{&child->size, 1}, {&root->size, 1}};
  std::vector<std::pair<treap**, treap*>> want2 = {
      {&root->left, nullptr}, {&root->right, nullptr}, {&child->parent, nullptr}};
  EXPECT_EQ(records(ops1), want1);
  EXPECT_EQ(records(ops2), want2);

  roll_back(m);
  for (treap* v : {&a, &b}) {
    EXPECT_EQ(v->size, 1);
    EXPECT_EQ(v->left, nullptr);
    EXPECT_EQ(v->right, nullptr);
    EXPECT_EQ(v->parent, nullptr);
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
                    two_leaves{"negative_priority_is_smaller", 2, 100, 5, -100, false}),
    [](const testing::TestParamInfo<two_leaves>& p) { return p.param.name; });

TEST(Unite, NullOperandReturnsOtherAndRecordsNothing) {
  clear_journals();
  treap a = leaf(1, 0);
  EXPECT_EQ(unite(&a, nullptr), &a);
  EXPECT_EQ(unite(nullptr, &a), &a);
  EXPECT_TRUE(ops1.empty());
  EXPECT_TRUE(ops2.empty());
}

// A treap over keys 1..count, built by unions of single nodes.
struct small_forest {
  std::vector<treap> nodes;
  treap* root = nullptr;
  explicit small_forest(int count, unsigned seed) {
    std::mt19937 rng(seed);
    nodes.reserve(count);
    for (int k = 1; k <= count; k++) nodes.push_back(leaf(k, static_cast<int>(rng())));
    for (treap& v : nodes) root = unite(root, &v);
  }
};

void in_order(const treap* v, std::vector<int>& keys) {
  if (!v) return;
  in_order(v->left, keys);
  keys.push_back(v->key);
  in_order(v->right, keys);
}

std::vector<int> keys_of(const treap* v) {
  std::vector<int> keys;
  in_order(v, keys);
  return keys;
}

TEST(Split, KeyAboveAllKeysLeavesEverythingLeft) {
  clear_journals();
  small_forest f(9, 1);
  treap *l = nullptr, *r = nullptr;
  split(f.root, 10, l, r);
  EXPECT_EQ(keys_of(l), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(l->size, 9);
}

TEST(Split, KeyAtOrBelowSmallestLeavesEverythingRight) {
  for (int key : {1, 0, -5}) {
    clear_journals();
    small_forest f(9, 2);
    treap *l = nullptr, *r = nullptr;
    split(f.root, key, l, r);
    EXPECT_EQ(l, nullptr) << key;
    EXPECT_EQ(keys_of(r), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << key;
  }
}

TEST(Split, MiddleKeyGoesRight) {
  clear_journals();
  small_forest f(9, 3);
  treap *l = nullptr, *r = nullptr;
  split(f.root, 4, l, r);
  EXPECT_EQ(keys_of(l), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(keys_of(r), (std::vector<int>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(get_size(l) + get_size(r), 9);
}

TEST(GetKth, BothEndsAndEveryRank) {
  clear_journals();
  small_forest f(50, 4);
  EXPECT_EQ(get_kth(f.root, 1), 1);
  EXPECT_EQ(get_kth(f.root, 50), 50);
  for (int k = 1; k <= 50; k++) EXPECT_EQ(get_kth(f.root, k), k);
}

// Every field of every node, to compare the forest before and after a rollback.
std::vector<treap> snapshot(int count) {
  std::vector<treap> s;
  for (int i = 0; i < count; i++) s.push_back(*t[i]);
  return s;
}

bool same(const std::vector<treap>& x, const std::vector<treap>& y) {
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const treap& a, const treap& b) {
    return a.size == b.size && a.key == b.key && a.priority == b.priority && a.left == b.left &&
           a.right == b.right && a.parent == b.parent;
  });
}

// Checks the treap under v: keys ordered, heap on priority, sizes, parent links.
int check_treap(const treap* v, int lo, int hi) {
  if (!v) return 0;
  EXPECT_TRUE(lo < v->key && v->key < hi);
  for (const treap* c : {v->left, v->right})
    if (c) {
      EXPECT_EQ(c->parent, v);
      EXPECT_LE(v->priority, c->priority);
    }
  int size = 1 + check_treap(v->left, lo, v->key) + check_treap(v->right, v->key, hi);
  EXPECT_EQ(v->size, size);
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
    for (int i = 0; i < n; i++) t[i] = nullptr;
    n = 0;
  }
  // Unites the components of random pairs of vertices, checking the forest.
  void random_unions(std::mt19937& rng, int count) {
    for (int j = 0; j < count; j++) {
      treap* a = get_root(t[rng() % n]);
      treap* b = get_root(t[rng() % n]);
      if (a == b) continue;
      int size = a->size + b->size;
      treap* root = unite(a, b);
      ASSERT_TRUE(root == a || root == b);
      EXPECT_EQ(root->parent, nullptr);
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

INSTANTIATE_TEST_SUITE_P(Seeds, ForestRollback, testing::Values(1u, 2u, 3u, 5489u));

}  // namespace
