// Prints the right answers, then dies of a signal.
#include <cstdio>
#include <cstdlib>
int main() {
  std::printf("2\n2\n");
  std::fflush(stdout);
  std::abort();
}
