// Right when fork is refused; were it allowed, both processes would print
// the answer (WA) and the child would stay behind.
#include <cstdio>
#include <unistd.h>
int main() {
  const pid_t p = fork();
  std::printf("2\n2\n");
  if (p == 0) sleep(30);
}
