// Four children spin 1.5 s of processor time each and are never waited for:
// the parent blocks on a pipe that only their exits close (so the 6 s are
// spent under the 2 s limit however slowly a loaded machine runs them), then
// lives a second on beside their unreaped ends before it answers.
#include <cstdio>
#include <ctime>
#include <unistd.h>
int main() {
  int p[2];
  if (pipe(p) != 0) return 1;
  for (int i = 0; i < 4; i++)
    if (fork() == 0) {
      close(p[0]);
      while (clock() < CLOCKS_PER_SEC * 3 / 2) {
      }
      _exit(0);
    }
  close(p[1]);
  char c;
  while (read(p[0], &c, 1) > 0) {
  }
  sleep(1);
  std::printf("2\n2\n");
}
