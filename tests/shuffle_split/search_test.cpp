// In-process tests of the shuffle search pieces: the bounded draw on
// scripted generator outputs, the shuffle's paths with hand-derived results
// and output counts, the known first shuffles and attempt counts of the
// seeded generator, and the split test against a ring-by-ring check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "process_clock.h"
#include "problem_params.h"
#include "search.h"

namespace {

using shuffle_split::attempt;
using shuffle_split::draw;
using shuffle_split::first_split;
using shuffle_split::search;
using shuffle_split::seconds_between;
using shuffle_split::shuffle;

// Hands out a fixed list of outputs, or 0 forever when `zeros` is set, and
// counts what it handed out.
struct scripted_gen {
  std::vector<std::uint32_t> outputs;
  bool zeros = false;
  std::size_t used = 0;
  std::uint32_t operator()() {
    if (zeros) return ++used, 0;
    if (used >= outputs.size()) {
      ADD_FAILURE() << "generator asked for more than " << outputs.size() << " outputs";
      return 0;
    }
    return outputs[used++];
  }
};

// Counts the outputs taken from a real generator.
struct counting_gen {
  std::mt19937& gen;
  std::size_t used = 0;
  std::uint32_t operator()() { return ++used, static_cast<std::uint32_t>(gen()); }
};

TEST(Generator, FirstOutputOfTheSeed) {
  std::mt19937 gen(22847228);
  EXPECT_EQ(gen(), 3022176772u);
}

// scaling = floor((2^32 - 1) / (b + 1)), limit = (b + 1) * scaling, worked
// out by hand for each range.
struct draw_case {
  std::uint32_t b;
  std::vector<std::uint32_t> outputs;  // all of them are used
  std::uint32_t expected;
};

TEST(Draw, ScalesAndRejects) {
  const std::vector<draw_case> cases = {
      // b = 0: scaling = limit = 2^32 - 1; only 2^32 - 1 is rejected.
      {0, {4294967295u, 4294967294u}, 0},
      // b = 1: scaling = 2147483647, limit = 4294967294.
      {1, {4294967294u, 4294967295u, 2147483647u}, 1},
      {1, {2147483646u}, 0},
      // b = 11: scaling = 357913941, limit = 4294967292.
      {11, {4294967292u, 4294967291u}, 11},
      {11, {357913941u}, 1},
      {11, {357913940u}, 0},
      // b = 2^31: scaling = 1, limit = 2^31 + 1, half of all outputs rejected.
      {2147483648u, {2147483649u, 4294967295u, 2147483648u}, 2147483648u},
      // b = 2^32 - 2: scaling = 1, limit = 2^32 - 1.
      {4294967294u, {4294967295u, 5u}, 5},
      // b = 2^32 - 1: the output as it comes.
      {4294967295u, {4294967295u}, 4294967295u},
  };
  for (const draw_case& c : cases) {
    scripted_gen gen{c.outputs};
    EXPECT_EQ(draw(gen, c.b), c.expected) << "b = " << c.b;
    EXPECT_EQ(gen.used, c.outputs.size()) << "b = " << c.b;
  }
}

struct small_shuffle_case {
  std::vector<int> before;
  std::vector<std::uint32_t> outputs;  // all of them are used
  std::vector<int> after;
};

TEST(Shuffle, SmallArraysStepByStep) {
  const std::vector<small_shuffle_case> cases = {
      {{}, {}, {}},
      {{1}, {}, {1}},
      // n = 2: one draw U(0, 1) for position 1.
      {{1, 2}, {0}, {2, 1}},
      {{1, 2}, {2147483647u}, {1, 2}},
      // n = 3: one draw U(0, 5), scaling 715827882; x = 4 picks 4 / 3 = 1 for
      // position 1 and 4 % 3 = 1 for position 2.
      {{1, 2, 3}, {4u * 715827882u}, {1, 3, 2}},
      // n = 4: U(0, 1) = 0 swaps positions 1 and 0; then U(0, 11), scaling
      // 357913941, x = 7 picks 7 / 4 = 1 for position 2 and 7 % 4 = 3 for 3.
      {{1, 2, 3, 4}, {0, 7u * 357913941u}, {2, 3, 1, 4}},
  };
  for (const small_shuffle_case& c : cases) {
    std::vector<int> a = c.before;
    scripted_gen gen{c.outputs};
    shuffle(gen, a.data(), int(a.size()));
    EXPECT_EQ(a, c.after) << "n = " << c.before.size();
    EXPECT_EQ(gen.used, c.outputs.size()) << "n = " << c.before.size();
  }
}

TEST(Shuffle, FirstShufflesOfTheSeed) {
  struct seeded_case {
    std::vector<int> before, after;
    std::size_t outputs;
  };
  const std::vector<seeded_case> cases = {
      {{1, 2, 3, 4, 5, 6}, {1, 3, 4, 6, 2, 5}, 3},
      {{1, 2, 3, 2, 3}, {3, 3, 2, 2, 1}, 2},
  };
  for (const seeded_case& c : cases) {
    std::mt19937 gen(22847228);
    counting_gen counted{gen};
    std::vector<int> a = c.before;
    shuffle(counted, a.data(), int(a.size()));
    EXPECT_EQ(a, c.after);
    EXPECT_EQ(counted.used, c.outputs);
  }
}

// With every output 0 each draw returns 0, so every swap goes through
// position 0 and the array ends up rotated right by one on both paths; the
// number of outputs tells the paths apart: one per two positions while
// n * n < 2^32, one per position from n = 65536 on.
TEST(Shuffle, PathChangesAt65536) {
  for (int n : {65535, 65536}) {
    std::vector<int> a(n);
    for (int i = 0; i < n; ++i) a[i] = i;
    scripted_gen gen{{}, true};
    shuffle(gen, a.data(), n);
    EXPECT_EQ(gen.used, n == 65535 ? 32767u : 65535u) << "n = " << n;
    std::vector<int> rotated(n);
    rotated[0] = n - 1;
    for (int i = 1; i < n; ++i) rotated[i] = i - 1;
    EXPECT_EQ(a, rotated) << "n = " << n;
  }
}

// The one-at-a-time path replayed on a copy of the generator by a plain
// Fisher-Yates whose draw works in 64-bit arithmetic.
TEST(Shuffle, OneAtATimeMatchesReplay) {
  const int n = tworings::max_n;
  std::vector<int> a(n);
  for (int i = 0; i < n; ++i) a[i] = 3 * i - n;
  std::vector<int> expected = a;
  std::mt19937 gen(22847228);
  std::mt19937 replay = gen;

  for (int j = 1; j < n; ++j) {
    const std::uint64_t range = std::uint64_t(j) + 1;
    const std::uint64_t scaling = 0xFFFFFFFFull / range;
    std::uint64_t x;
    do x = replay();
    while (x >= range * scaling);
    std::swap(expected[j], expected[x / scaling]);
  }

  shuffle(gen, a.data(), n);
  EXPECT_EQ(a, expected);
  EXPECT_TRUE(gen == replay) << "the shuffle took another number of outputs";
}

// Rings a[0], a[1..i] and a[0], a[i+1..n-1], closed back to a[0].
bool ring_ok(const std::vector<int>& ring) {
  for (std::size_t t = 0; t < ring.size(); ++t)
    if (ring[t] == ring[(t + 1) % ring.size()]) return false;
  return true;
}

int first_split_by_rings(const std::vector<int>& a) {
  const int n = int(a.size());
  for (int i = 2; i <= n - 3; ++i) {
    std::vector<int> ring_a(a.begin(), a.begin() + i + 1);
    std::vector<int> ring_b{a[0]};
    ring_b.insert(ring_b.end(), a.begin() + i + 1, a.end());
    if (ring_ok(ring_a) && ring_ok(ring_b)) return i;
  }
  return 0;
}

TEST(FirstSplit, NamedCases) {
  struct split_case {
    std::vector<int> a;
    int expected;
  };
  const std::vector<split_case> cases = {
      {{1, 2, 3, 4, 5, 6}, 2},
      {{1, 2, 3, 4, 1}, 0},        // a[n-1] = a[0] blocks every split
      {{1, 2, 3, 3, 2}, 2},        // the equal pair sits at the split point
      {{1, 2, 2, 3, 4}, 0},        // ring A always holds the pair
      {{1, 2, 3, 4, 5, 5, 6}, 4},  // ring B must start after the pair
      {{1, 2, 1, 3, 4, 5}, 3},     // ring A cannot end in a[0]'s value
      {{1, 2, 3, 1, 4, 5}, 0},     // a[0]'s value next to the split either way
      {{7, 7, 7, 7, 7, 7}, 0},
  };
  for (const split_case& c : cases) EXPECT_EQ(first_split(c.a.data(), int(c.a.size())), c.expected);
}

// Every array of length 5 to 8 over three values.
TEST(FirstSplit, AgreesWithRingsOnAllSmallArrays) {
  for (int n = 5; n <= 8; ++n) {
    int total = 1;
    for (int t = 0; t < n; ++t) total *= 3;
    std::vector<int> a(n);
    for (int code = 0; code < total; ++code) {
      for (int t = 0, c = code; t < n; ++t, c /= 3) a[t] = c % 3;
      ASSERT_EQ(first_split(a.data(), n), first_split_by_rings(a)) << "n = " << n << ", code " << code;
    }
  }
}

TEST(Attempt, AttemptsUntilTheFirstSplit) {
  struct search_case {
    std::vector<int> a;
    int attempts, split;
    std::vector<int> found;
  };
  const std::vector<search_case> cases = {
      {{1, 2, 3, 4, 5, 6}, 1, 2, {1, 3, 4, 6, 2, 5}},
      {{1, 2, 3, 2, 3}, 26, 2, {1, 3, 2, 2, 3}},
  };
  for (const search_case& c : cases) {
    std::mt19937 gen(22847228);
    std::vector<int> a = c.a;
    int attempts = 0, split = 0;
    while (split == 0 && attempts < 1000) {
      ++attempts;
      split = attempt(gen, a.data(), int(a.size()));
    }
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(split, c.split);
    EXPECT_EQ(a, c.found);
  }
}

// The budget on a clock that hands out scripted readings, one per read, as
// clock() ticks at a given rate since a given start.  The array never
// splits, so the search reads the clock once before every attempt and once
// more before it gives up: the attempts are the reads but one.  The seconds
// reach the comparison in the type seconds_between() gives them.
struct scripted_clock {
  double start, rate;
  std::vector<double> ticks;
  std::size_t reads = 0;
  auto operator()() {
    if (reads >= ticks.size()) {
      ADD_FAILURE() << "the clock was read more than " << ticks.size() << " times";
      return seconds_between(0, 1e9, 1);
    }
    return seconds_between(start, ticks[reads++], rate);
  }
};

TEST(Search, AttemptsOnlyWhileBelowTheBudget) {
  struct budget_case {
    scripted_clock clock;
    std::size_t attempts;
  };
  std::vector<budget_case> cases = {
      // Linux: CLOCKS_PER_SEC = 1000000.  Exactly 1.8 s is not below 1.8.
      {{0, 1e6, {1799999, 1800000}}, 1},
      {{0, 1e6, {1800000}}, 0},
      {{0, 1e6, {1800001}}, 0},
      {{0, 1e6, {0, 900000, 1799999, 1800000}}, 3},
      // The same from a start other than 0.
      {{4321, 1e6, {4321 + 1799999, 4321 + 1800000}}, 1},
      {{4321, 1e6, {4321 + 1800000}}, 0},
      // Windows: CLOCKS_PER_SEC = 1000.
      {{0, 1e3, {1799, 1800}}, 1},
      {{0, 1e3, {1800}}, 0},
      {{0, 1e3, {1801}}, 0},
      {{15, 1e3, {15 + 1799, 15 + 1800}}, 1},
  };
  for (budget_case& c : cases) {
    std::mt19937 gen(22847228);
    std::vector<int> a(6, 7);
    EXPECT_EQ(search(gen, a.data(), int(a.size()), [&] { return c.clock(); }), 0);
    EXPECT_EQ(c.clock.reads, c.clock.ticks.size()) << "rate " << c.clock.rate << ", last reading " << c.clock.ticks.back();
    EXPECT_EQ(c.clock.reads - 1, c.attempts) << "rate " << c.clock.rate << ", last reading " << c.clock.ticks.back();
  }
}

// A split found before the budget is spent ends the search at once.
TEST(Search, StopsAtTheFirstSplit) {
  std::mt19937 gen(22847228);
  std::vector<int> a = {1, 2, 3, 2, 3};
  scripted_clock clock{0, 1e6, std::vector<double>(26, 0)};
  EXPECT_EQ(search(gen, a.data(), int(a.size()), [&] { return clock(); }), 2);
  EXPECT_EQ(clock.reads, 26u);
}

}  // namespace
