#include "query_program.h"

#include <cstdlib>
#include <iostream>

#include "big_stack.h"
#include "version_log.h"

namespace {

void (*engine)();

void phases() {
  read_log(std::cin);
  engine();
  print_answers(std::cout);
}

}  // namespace

int run_query_program(void (*solve)()) {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  engine = solve;
  run_on_big_stack(phases);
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
