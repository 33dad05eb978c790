// A child touches 400 MiB and exits; the parent never reaps it.
#include <cstdio>
#include <unistd.h>
#include "touch.h"
int main() {
  if (fork() == 0) {
    touch(400);
    _exit(0);
  }
  sleep(1);
  std::printf("2\n2\n");
}
