// The chunked undo journal: records come back newest first, down to the mark
// exactly, also when the mark or the top lies on a chunk border.
#include <gtest/gtest.h>

#include <vector>

#include "journal.h"

namespace {

// Unwinds j to mark and returns the records it handed back, in that order.
template <class J>
std::vector<int> unwind_to(J& j, std::size_t mark) {
  std::vector<int> seen;
  j.unwind(mark, [&](int r) { seen.push_back(r); });
  return seen;
}

std::vector<int> descending(int from, int down_to) {
  std::vector<int> v;
  for (int r = from; r >= down_to; r--) v.push_back(r);
  return v;
}

TEST(Journal, UnwindsNewestFirstAcrossChunkBorders) {
  journal<int, 4> j;
  EXPECT_TRUE(unwind_to(j, 0).empty());
  for (int r = 0; r < 10; r++) j.push_back(r);
  ASSERT_EQ(j.size(), 10u);
  for (int i = 0; i < 10; i++) EXPECT_EQ(j[i], i);

  // Marks inside a chunk, on a border, and at the very start.
  EXPECT_EQ(unwind_to(j, 9), descending(9, 9));
  EXPECT_EQ(unwind_to(j, 8), descending(8, 8));
  EXPECT_EQ(unwind_to(j, 4), descending(7, 4));
  EXPECT_EQ(j.size(), 4u);
  EXPECT_EQ(unwind_to(j, 4), std::vector<int>{});

  // Appending after an unwind reuses the kept chunks and keeps the order.
  for (int r = 4; r < 13; r++) j.push_back(100 + r);
  EXPECT_EQ(j.size(), 13u);
  EXPECT_EQ(j[3], 3);
  EXPECT_EQ(j[4], 104);
  EXPECT_EQ(j[12], 112);
  std::vector<int> want = {112, 111, 110, 109, 108, 107, 106, 105, 104, 3, 2, 1, 0};
  EXPECT_EQ(unwind_to(j, 0), want);
  EXPECT_TRUE(j.empty());

  j.push_back(7);
  j.clear();
  EXPECT_TRUE(j.empty());
  j.push_back(8);
  EXPECT_EQ(unwind_to(j, 0), std::vector<int>{8});
}

}  // namespace
