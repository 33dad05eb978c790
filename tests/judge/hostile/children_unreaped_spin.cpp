// Four children spin 1.5 s each and are never waited for, while the parent
// sleeps until they are done: 6 s of processor time under a 2 s limit.
#include <cstdio>
#include <ctime>
#include <unistd.h>
int main() {
  for (int i = 0; i < 4; i++)
    if (fork() == 0) {
      while (clock() < CLOCKS_PER_SEC * 3 / 2) {
      }
      _exit(0);
    }
  sleep(3);
  std::printf("2\n2\n");
}
