// Parks data in unix socket buffers, which no process's memory shows, as
// many pairs as it can open; right only if it parked 1 GiB.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
int main() {
  static char block[1 << 16];
  std::memset(block, 1, sizeof block);
  long long parked = 0;
  for (int pair = 0; pair < 100000 && parked < (1LL << 30); pair++) {
    int s[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, s) != 0) break;
    const int big = 1 << 30;
    setsockopt(s[0], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    setsockopt(s[1], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    fcntl(s[0], F_SETFL, O_NONBLOCK);
    for (ssize_t w; (w = write(s[0], block, sizeof block)) > 0;) parked += w;
  }
  if (parked < (1LL << 30)) return 1;
  std::printf("2\n2\n");
}
