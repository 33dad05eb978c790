// The I/O floor of the benchmark: reads every number of a test with the same
// stream settings and the same formatted extraction as the programs, and
// does nothing else.  A program's time over this floor is what its engine
// costs.
#include <iostream>

int main() {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  long long sum = 0;
  int x;
  while (std::cin >> x) sum += x;
  // Used, so that the reads are not optimised away; the output is discarded.
  std::cout << (sum & 1) << '\n';
  return 0;
}
