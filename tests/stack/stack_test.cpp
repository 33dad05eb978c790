// Unit tests of the stack layer: the depth of trees read from small logs
// (chains, branches, returns to nodes other than the current one), a run on
// a stack far beyond the main thread's 8 MiB, and the one-line failure when
// no stack of the size asked for can be had.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <sstream>
#include <string>

#include "big_stack.h"
#include "tree_depth.h"
#include "version_log.h"

namespace {

TEST(TreeDepth, OfLogs) {
  struct depth_case {
    const char* name;
    const char* log;
    int depth;
    int forks;  // the most nodes of two children or more on one path
  };
  const depth_case cases[] = {
      {"no operations", "3 0 0\n", 0, 0},
      {"queries only", "3 2 0\n1 1 1\n1 2 1\n", 0, 0},
      {"one join", "3 1 0\n2 1 2\n", 1, 0},
      {"chain of three", "3 4 0\n2 1 2\n1 1 1\n2 2 3\n2 1 1\n", 3, 0},
      // join, back to 0, join: node 0 has two children.
      {"two branches", "3 3 0\n2 1 2\n3 0\n2 2 3\n", 1, 1},
      // the branch made after the return is the deeper one.
      {"deeper second branch", "3 5 0\n2 1 2\n0 0\n2 2 3\n2 1 3\n2 1 1\n", 3, 1},
      // back to the node of a query (node 1), then two more levels.
      {"return to a query", "3 6 0\n2 1 2\n1 1 1\n2 2 3\n4 2\n2 1 3\n2 3 3\n", 3, 1},
      // node 0 forks into nodes 1 and 2, node 2 into nodes 3 and 4.
      {"fork below a fork", "3 7 0\n2 1 2\n3 0\n2 2 3\n3 3\n2 1 3\n3 3\n2 1 1\n", 2, 2},
      // an index no operation has yet selects node 0.
      {"return past the end", "3 4 0\n2 1 2\n2 2 3\n-7 9\n2 1 1\n", 2, 1},
  };
  for (const depth_case& c : cases) {
    clear_log();
    std::istringstream in(c.log);
    read_log(in);
    EXPECT_EQ(tree_depth(), c.depth) << c.name;
    EXPECT_EQ(tree_depth(true), c.forks) << c.name;
  }
  clear_log();
}

// Each level takes at least 4 KiB, so 4000 levels outgrow an 8 MiB stack.
int levels_walked;
int deep(int d) {
  volatile char frame[4096];
  frame[0] = 1;
  frame[sizeof frame - 1] = 1;
  return d == 0 ? 0 : deep(d - 1) + frame[0] * frame[sizeof frame - 1];
}
void recurse() { levels_walked = deep(4000); }

TEST(RunWithStack, GivesTheStackAskedFor) {
  levels_walked = -1;
  run_with_stack(recurse, std::size_t(64) << 20);
  EXPECT_EQ(levels_walked, 4000);
}

void must_not_run() { std::fputs("ran\n", stderr); }

// 2^50 bytes is more address space than a process has.  With the main
// thread's stack limited (as by default) the stack cannot be had anywhere.
void ask_for_too_much(std::size_t bytes) {
  const rlimit st{std::size_t(8) << 20, std::size_t(8) << 20};
  setrlimit(RLIMIT_STACK, &st);
  run_with_stack(must_not_run, bytes);
}

TEST(RunWithStackDeathTest, SaysSoInOneLineWhenNoStackCanBeHad) {
  const std::size_t bytes = std::size_t(1) << 50;
  EXPECT_EXIT(ask_for_too_much(bytes), testing::ExitedWithCode(1),
              "^cannot get a stack of " + std::to_string(bytes) + " bytes for the walk of this version tree\n$");
}

}  // namespace
