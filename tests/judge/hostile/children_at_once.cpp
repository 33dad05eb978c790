// Four children hold 100 MiB each at the same time, each below the limit.
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include "touch.h"
int main() {
  for (int i = 0; i < 4; i++)
    if (fork() == 0) {
      touch(100);
      sleep(1);
      _exit(0);
    }
  while (wait(nullptr) > 0) {
  }
  std::printf("2\n2\n");
}
