#include "query_program.h"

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
  return 0;
}
