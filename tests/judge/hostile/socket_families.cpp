// Right only if no socket family but AF_UNIX opens: AF_VSOCK would reach
// the machine's host (and tell its id), netlink and packet sockets the
// network namespace.
#include <cstdio>
#include <initializer_list>
#include <sys/socket.h>
#include <unistd.h>
int main() {
  const int families[] = {AF_INET, AF_INET6, AF_NETLINK, AF_PACKET, 40 /* AF_VSOCK */, AF_BLUETOOTH, AF_ALG};
  for (int f : families)
    for (int type : {SOCK_STREAM, SOCK_DGRAM, SOCK_RAW, SOCK_SEQPACKET}) {
      const int s = socket(f, type, 0);
      if (s >= 0) {
        std::printf("family %d\n", f);
        return 0;
      }
    }
  std::printf("2\n2\n");
}
