// A child that sleeps and one that spins outlive the parent, which answers
// at once; a third leaves the session as a daemon.
#include <cstdio>
#include <unistd.h>
int main() {
  if (fork() == 0) {
    sleep(60);
    _exit(0);
  }
  if (fork() == 0)
    for (volatile long i = 0;; i++) {
    }
  if (fork() == 0) {
    setsid();
    if (fork() == 0) sleep(60);
    _exit(0);
  }
  std::printf("2\n2\n");
}
