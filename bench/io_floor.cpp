// The I/O floor of the benchmark: reads every number of a test with the same
// stream settings and the same formatted extraction as the programs, and
// does nothing else.  A program's time over this floor is what its engine
// costs.
#include <cstdio>
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  const char usage[] = "usage: io_floor < TEST\n";
  if (argc == 2 && is_help(argv[1]))
    return print_help("io_floor", usage,
                      "\n"
                      "Reads every number of TEST as the query programs do and prints one\n"
                      "digit: the I/O floor that bench/run times beside the programs.\n"
                      "\n"
                      "  -h, --help    print this help and exit\n"
                      "\n"
                      "Example:\n"
                      "  gen random 1 | io_floor\n");
  if (argc > 1) return usage_error("io_floor", "takes no arguments", usage);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  long long sum = 0;
  int x;
  while (std::cin >> x) sum += x;
  // Used, so that the reads are not optimised away; the output is discarded.
  std::cout << (sum & 1) << '\n';
  return 0;
}
