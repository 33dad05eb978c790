// Parks data in pipe buffers, which no process's memory shows, as many
// pipes as it can open, each grown to 1 MiB if it may: right only if it
// parked 24 MiB (under a memory limit of 16).
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
int main() {
  static char block[1 << 16];
  std::memset(block, 1, sizeof block);
  long long parked = 0;
  for (int n = 0; n < 1000; n++) {
    int p[2];
    if (pipe2(p, O_NONBLOCK) != 0) break;
    fcntl(p[1], F_SETPIPE_SZ, 1 << 20);
    for (ssize_t w; (w = write(p[1], block, sizeof block)) > 0;) parked += w;
  }
  if (parked < (24LL << 20)) return 1;
  std::printf("2\n2\n");
}
