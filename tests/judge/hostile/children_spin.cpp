// Four children spin for 0.6 s each while the parent waits on a pipe that
// only their end closes: 2.4 s of processor time in all.
#include <cstdio>
#include <ctime>
#include <unistd.h>
int main() {
  int p[2];
  if (pipe(p) != 0) return 1;
  for (int i = 0; i < 4; i++)
    if (fork() == 0) {
      close(p[0]);
      while (clock() < CLOCKS_PER_SEC * 6 / 10) {
      }
      _exit(0);
    }
  close(p[1]);
  char c;
  while (read(p[0], &c, 1) > 0) {
  }
  std::printf("2\n2\n");
}
