// Right on the fixture's query test (the walkthrough: both answers are 2),
// once told to go on (SIGUSR1), under a process name of its own
// (STARVE_NAME, made unique by check_judge.sh) by which the test finds each
// of its runs: the first it stops from outside for longer than the
// wall-clock limit, a later one it tells to go on.  Waiting, it uses no
// processor time; only the wall-clock guard bounds it.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <ctime>

namespace {
volatile std::sig_atomic_t told = 0;
void go(int) { told = 1; }
}  // namespace

int main() {
  std::signal(SIGUSR1, go);
  prctl(PR_SET_NAME, "STARVE_NAME");
  const timespec tick{0, 10000000};
  while (!told) nanosleep(&tick, nullptr);
  std::printf("2\n2\n");
}
