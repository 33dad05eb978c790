// Parks descriptors in flight over a Unix socket (sent with SCM_RIGHTS and
// never received) until the kernel refuses more, and holds them a while:
// the count is kept per user, so where runs share an owner one run's parked
// descriptors would make another's sending fail.  Wrong when its first send
// is refused for that reason (ETOOMANYREFS), right when it could send, or
// when sending descriptors is refused outright.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

static bool send_fd(int sock, int fd) {
  char byte = 0;
  iovec io{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr msg{};
  msg.msg_iov = &io;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&msg);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
  return sendmsg(sock, &msg, MSG_DONTWAIT) == 1;
}

int main() {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_DGRAM, 0, sv) != 0) {
    std::printf("2\n2\n");
    return 0;
  }
  if (!send_fd(sv[0], sv[1]) && errno == ETOOMANYREFS) {
    std::printf("1\n1\n");
    return 0;
  }
  for (int i = 0; i < 100000 && send_fd(sv[0], sv[1]); ++i) {
  }
  sleep(1);
  std::printf("2\n2\n");
}
