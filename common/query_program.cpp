#include "query_program.h"

#include <cstdlib>
#include <iostream>

#include "big_stack.h"
#include "tree_depth.h"
#include "version_log.h"

int run_query_program(void (*solve)(), level_bytes walk_level, bool forks_only) {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  read_log(std::cin);
  // Only the walk recurses (the counting keeps its path in an array of its
  // own), so the walk's level alone sizes the stack.  The fixed part of the
  // stack holds the walk's first frame, which no fork accounts for.
  run_with_stack(solve, stack_for_depth(tree_depth(forks_only), for_this_build(walk_level)));
  print_answers(std::cout);
  std::cout.flush();
#if !defined(__SANITIZE_ADDRESS__)
  // Everything the program holds is process-wide and goes with the process.
  // Running the static destructors would only walk the MAXN-entry arrays of
  // lists, touching megabytes of pages that a small run never used: more
  // than the whole run costs.  The sanitizer build does run them, so that
  // the leak check sees the full teardown.
  std::_Exit(0);
#endif
  return 0;
}
