// End-to-end tests of the shuffle_split program: byte-exact outputs where
// the answer is known, and a format-and-rings check of the printed split
// where only its validity is.  Each case runs the program on its own input
// and must end with status 0.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "problem_params.h"

namespace {

std::string run_program(const std::string& input) {
  char path[] = "/tmp/shuffle_split_input_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    ADD_FAILURE() << "cannot make a temporary input file";
    return {};
  }
  close(fd);
  std::ofstream(path) << input;
  // SHUFFLE_SPLIT_RUN, when set, is the shell command that runs another
  // build of the program (the upload file's, or one under Wine).
  const char* other = std::getenv("SHUFFLE_SPLIT_RUN");
  const std::string program = other ? other : std::string("'") + SHUFFLE_SPLIT_BIN + "'";
  const std::string command = program + " < '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot start " << command;
  } else {
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  std::remove(path);
  return output;
}

std::string input_of(int n, int k, int g, const std::vector<int>& a) {
  std::ostringstream out;
  out << n << ' ' << k << ' ' << g << '\n';
  for (int v : a) out << v << ' ';
  out << '\n';
  return out.str();
}

struct exact_case {
  const char* name;
  std::string input, output;
};

// Shows the case by its name in test listings.
void PrintTo(const exact_case& c, std::ostream* os) { *os << c.name; }

class Exact : public testing::TestWithParam<exact_case> {};

TEST_P(Exact, PrintsExactly) { EXPECT_EQ(run_program(GetParam().input), GetParam().output); }

// The shuffles never look at the values and the split test only compares
// them for equality, so renaming the values renames the output, and k and g
// are never read after input.
INSTANTIATE_TEST_SUITE_P(
    Cases, Exact,
    testing::Values(
        exact_case{"six_distinct", "6 0 0\n1 2 3 4 5 6\n", "2 3\n3 4 \n1\n6 2 5 \n"},
        exact_case{"two_pairs", "5 0 0\n1 2 3 2 3\n", "2 2\n3 2 \n1\n2 3 \n"},
        exact_case{"six_negative_other_k_g", "6 -4 99999\n-1 -2 -3 -4 -5 -6\n", "2 3\n-3 -4 \n-1\n-6 -2 -5 \n"},
        exact_case{"two_pairs_renamed_other_k_g", "5 17 -3\n10 -20 30 -20 30\n", "2 2\n30 -20 \n10\n-20 30 \n"},
        exact_case{"n0", "0 0 0\n", "-1\n"},
        exact_case{"n1", "1 0 0\n42\n", "-1\n"},
        exact_case{"n2", "2 0 0\n1 2\n", "-1\n"},
        exact_case{"n3", "3 0 0\n1 2 3\n", "-1\n"},
        exact_case{"n4", "4 0 0\n1 2 3 4\n", "-1\n"},
        exact_case{"all_equal", "7 0 0\n5 5 5 5 5 5 5\n", "-1\n"}),
    [](const testing::TestParamInfo<exact_case>& p) { return std::string(p.param.name); });

// Reads "v v ... v " (every number followed by one space) into `values`;
// false unless the line is exactly that.
bool parse_listed(const std::string& line, std::vector<int>& values) {
  std::istringstream in(line);
  std::string rebuilt;
  for (long long v; in >> v;) {
    values.push_back(int(v));
    rebuilt += std::to_string(v) + ' ';
  }
  return rebuilt == line;
}

// Checks that `output` is a split of `a` in the four-line format whose rings
// have at least three elements and no two equal neighbours.
void expect_valid_split(const std::vector<int>& a, const std::string& output) {
  const int n = int(a.size());
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t nl; (nl = output.find('\n', from)) != std::string::npos; from = nl + 1)
    lines.push_back(output.substr(from, nl - from));
  ASSERT_EQ(from, output.size()) << "output does not end in a newline";
  ASSERT_EQ(lines.size(), 4u);

  int i = 0, m = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "%d %d", &i, &m), 2);
  EXPECT_EQ(lines[0], std::to_string(i) + ' ' + std::to_string(m));
  EXPECT_GE(i, 2);
  EXPECT_GE(m, 2);
  EXPECT_EQ(i + m + 1, n);

  std::vector<int> ring_a, ring_b;
  const int front = std::atoi(lines[2].c_str());
  EXPECT_EQ(lines[2], std::to_string(front));
  ring_a.push_back(front);
  ring_b.push_back(front);
  ASSERT_TRUE(parse_listed(lines[1], ring_a)) << lines[1].substr(0, 80);
  ASSERT_TRUE(parse_listed(lines[3], ring_b)) << lines[3].substr(0, 80);
  EXPECT_EQ(int(ring_a.size()), i + 1);
  EXPECT_EQ(int(ring_b.size()), m + 1);

  for (const std::vector<int>* ring : {&ring_a, &ring_b})
    for (std::size_t t = 0; t < ring->size(); ++t)
      ASSERT_NE((*ring)[t], (*ring)[(t + 1) % ring->size()]) << "equal neighbours at " << t;

  std::vector<int> printed(ring_a);
  printed.insert(printed.end(), ring_b.begin() + 1, ring_b.end());
  std::vector<int> given(a);
  std::sort(printed.begin(), printed.end());
  std::sort(given.begin(), given.end());
  EXPECT_TRUE(printed == given) << "the split is not an arrangement of the input";
}

struct valid_case {
  const char* name;
  std::vector<int> a;
};

void PrintTo(const valid_case& c, std::ostream* os) { *os << c.name << " (n = " << c.a.size() << ")"; }

class Valid : public testing::TestWithParam<valid_case> {};

TEST_P(Valid, PrintsAValidSplit) {
  const std::vector<int>& a = GetParam().a;
  expect_valid_split(a, run_program(input_of(int(a.size()), 0, 0, a)));
}

std::vector<int> full_capacity() {
  std::vector<int> a(tworings::max_n);
  for (int i = 0; i < int(a.size()); ++i) a[i] = 7 * i - 700000;
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Valid,
    testing::Values(valid_case{"int_extremes", {-2147483647 - 1, 2147483647, 0, -1, 1}},
                    valid_case{"five_pairs", {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
                    valid_case{"full_capacity", full_capacity()}),
    [](const testing::TestParamInfo<valid_case>& p) { return std::string(p.param.name); });

}  // namespace
