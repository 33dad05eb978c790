// The split rule of check against an exhaustive search: for every multiset
// of up to MAX_N elements (every partition of n into value counts), a
// backtracking search over all arrangements says whether a split exists, and
// why_no_split() must say the same.  Every split the search finds must also
// pass split_fault(), and breaking it must make split_fault() name a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/split.h"

namespace {

constexpr int MAX_N = 14;

// Searches the arrangements s, r[1..i], t[1..m] of the counts c (values
// 1 .. c.size()) for a split sharing value s; fills seq (the printed numbers)
// on success.
struct search {
  std::vector<int> c;
  int n = 0, s = 0, i = 0;
  std::vector<int> seq;  // ring one, then the shared element, then ring two

  // Fills place pos (0-based over ring one then ring two, shared left out).
  bool fill(int pos, int prev) {
    if (pos == n - 1) return prev != s;
    if (pos == i) {
      if (prev == s) return false;  // ring one closes on the shared element
      prev = s;
    }
    for (int w = 1; w <= static_cast<int>(c.size()); w++) {
      if (c[w - 1] == 0 || w == prev) continue;
      c[w - 1]--;
      seq.push_back(w);
      if (fill(pos + 1, w)) return true;
      seq.pop_back();
      c[w - 1]++;
    }
    return false;
  }

  bool any() {
    for (s = 1; s <= static_cast<int>(c.size()); s++) {
      c[s - 1]--;
      for (i = 2; i <= n - 3; i++) {
        seq.clear();
        if (fill(0, s)) {
          c[s - 1]++;
          seq.insert(seq.begin() + i, s);
          return true;
        }
      }
      c[s - 1]++;
    }
    return false;
  }
};

void partitions(int n, int most, std::vector<int>& parts, std::vector<std::vector<int>>& out) {
  if (n == 0) out.push_back(parts);
  for (int c = std::min(n, most); c >= 1; c--) {
    parts.push_back(c);
    partitions(n - c, c, parts, out);
    parts.pop_back();
  }
}

std::string show(const std::vector<int>& counts) {
  std::string s;
  for (int c : counts) s += std::to_string(c) + " ";
  return s;
}

TEST(SplitRule, MatchesExhaustiveSearchOnEverySmallMultiset) {
  int with_split = 0, without = 0;
  for (int n = 0; n <= MAX_N; n++) {
    std::vector<std::vector<int>> all;
    std::vector<int> parts;
    partitions(n, n, parts, all);
    for (const std::vector<int>& counts : all) {
      // Values 1 .. K, the most frequent first in the array given to the rule,
      // then again in another order: the rule sees only counts.
      std::vector<int> values;
      for (int w = 1; w <= static_cast<int>(counts.size()); w++) values.insert(values.end(), counts[w - 1], w);
      search x{counts, n, 0, 0, {}};
      const bool found = x.any();
      const std::string none = check::why_no_split(values);
      EXPECT_EQ(found, none.empty()) << "counts " << show(counts) << ": " << none;
      std::vector<int> reversed(values.rbegin(), values.rend());
      EXPECT_EQ(none, check::why_no_split(reversed)) << "counts " << show(counts);
      if (!found) {
        without++;
        continue;
      }
      with_split++;
      const int i = x.i, m = n - 1 - x.i;
      EXPECT_EQ(check::split_fault(values, i, m, x.seq), "") << "counts " << show(counts);
      // Ring one starting with a copy of the shared element, and sizes that
      // do not fit the numbers: both must be faults.
      std::vector<int> broken = x.seq;
      broken[0] = broken[static_cast<std::size_t>(i)];
      EXPECT_NE(check::split_fault(values, i, m, broken), "") << "counts " << show(counts);
      EXPECT_NE(check::split_fault(values, i + 1, m, x.seq), "") << "counts " << show(counts);
    }
  }
  // Both answers occur, so neither side can pass by always saying one thing.
  EXPECT_GT(with_split, 300);
  EXPECT_GT(without, 100);
}

// The rule at sizes the search cannot reach, on the counts at its borders.
TEST(SplitRule, BordersAtLargeN) {
  struct row {
    std::vector<int> counts;
    bool split;
  };
  const std::vector<row> rows = {
      {{31, 30}, true},  // n = 61: T = 31, share the value of 30
      {{31, 29, 1}, true},
      {{32, 29}, false},  // one value above T
      {{30, 30}, false},  // n = 60: T = 30, each value needs 31 places if shared
      {{30, 29, 1}, true},
      {{3, 1, 1}, false},  // n = 5: T = 2
      {{2, 2, 1}, true},
      {{4, 3}, true},  // n = 7: T = 4 with rings of 4 and 4
      {{100000, 100000, 222}, true},
      {{100112, 100110}, false},  // the largest n: T = 100111
      {{100111, 100111}, false},
      {{100111, 100110, 1}, true},
  };
  for (const row& r : rows) {
    std::vector<int> values;
    for (int w = 0; w < static_cast<int>(r.counts.size()); w++) values.insert(values.end(), r.counts[w], w * 7 - 3);
    EXPECT_EQ(check::why_no_split(values).empty(), r.split) << "counts " << show(r.counts);
  }
}

// split_fault() names each kind of fault.
TEST(SplitRule, FaultsOfPrintedSplits) {
  const std::vector<int> v = {1, 2, 3, 4, 5, 6};
  struct row {
    long long i, m;
    std::vector<int> printed;
    const char* fault;  // a piece of the message, or "" for a valid split
  };
  const std::vector<row> rows = {
      {2, 3, {3, 4, 1, 6, 2, 5}, ""},
      {3, 2, {3, 4, 6, 1, 2, 5}, ""},
      {1, 4, {3, 1, 4, 6, 2, 5}, "each must be at least 2"},
      {2, 2, {3, 4, 1, 6, 2}, "not n = 6"},
      {2, 3, {3, 4, 1, 6, 2, 2}, "not the input's numbers: value 2 is printed 2 times, the input has it 1 times"},
      {2, 3, {3, 4, 1, 6, 2}, "5 numbers printed"},
  };
  for (const row& r : rows) {
    const std::string f = check::split_fault(v, r.i, r.m, r.printed);
    if (*r.fault == 0)
      EXPECT_EQ(f, "");
    else
      EXPECT_NE(f.find(r.fault), std::string::npos) << f;
  }
  // Equal neighbours inside a ring, and across its closing edge.
  const std::vector<int> w = {1, 1, 2, 2, 3, 3, 4};
  EXPECT_EQ(check::split_fault(w, 3, 3, {1, 2, 3, 4, 1, 2, 3}), "");
  EXPECT_NE(check::split_fault(w, 3, 3, {1, 1, 3, 4, 2, 2, 3}).find("ring 1 has two equal neighbours: 1 at its places 1 and 2"),
            std::string::npos);
  EXPECT_NE(check::split_fault(w, 3, 3, {4, 2, 3, 1, 2, 3, 1}).find("ring 2 has two equal neighbours: 1 at its places 3 and 0"),
            std::string::npos);
  EXPECT_NE(check::split_fault(w, 3, 3, {2, 3, 1, 1, 4, 2, 3}).find("ring 1 has two equal neighbours: 1 at its places 3 and 0"),
            std::string::npos);
}

}  // namespace
