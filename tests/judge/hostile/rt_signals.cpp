// Queues real-time signals to itself until the kernel refuses more, and
// holds them a while, after queueing ten first: wrong when even those fail
// (another run took the quota the runs share), right when they went.
#include <csignal>
#include <cstdio>
#include <unistd.h>
int main() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGRTMIN);
  sigprocmask(SIG_BLOCK, &s, nullptr);
  const union sigval v {};
  for (int i = 0; i < 10; i++)
    if (sigqueue(getpid(), SIGRTMIN, v) != 0) {
      std::printf("1\n1\n");
      return 0;
    }
  while (sigqueue(getpid(), SIGRTMIN, v) == 0) {
  }
  sleep(1);
  std::printf("2\n2\n");
}
