// Kills its process group: itself (RTE), never the judge.
#include <csignal>
#include <cstdio>
int main() {
  std::printf("2\n2\n");
  std::fflush(stdout);
  kill(0, SIGKILL);
}
