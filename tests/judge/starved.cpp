// Right on the fixture's query test (the walkthrough: both answers are 2)
// after a second's wait, under a process name of its own (STARVE_NAME,
// made unique by check_judge.sh), by which the test finds its first run and
// stops it from outside for longer than the wall-clock limit.
#include <sys/prctl.h>

#include <cstdio>
#include <ctime>

int main() {
  prctl(PR_SET_NAME, "STARVE_NAME");
  timespec second{1, 0};
  nanosleep(&second, nullptr);
  std::printf("2\n2\n");
}
