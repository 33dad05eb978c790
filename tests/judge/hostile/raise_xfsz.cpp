// Writes 4 bytes and raises SIGXFSZ, far below the output limit.
#include <csignal>
#include <cstdio>
int main() {
  std::printf("2\n2\n");
  std::fflush(stdout);
  std::raise(SIGXFSZ);
}
