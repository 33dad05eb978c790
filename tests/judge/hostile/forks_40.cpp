// Makes 40 children at once, each sleeping a while: right only if all 40
// were made (more than --processes allows).
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
int main() {
  int made = 0;
  for (int i = 0; i < 40; i++) {
    const pid_t p = fork();
    if (p == 0) {
      usleep(500000);
      _exit(0);
    }
    if (p > 0) made++;
  }
  while (wait(nullptr) > 0) {
  }
  std::printf(made == 40 ? "2\n2\n" : "1\n1\n");
}
