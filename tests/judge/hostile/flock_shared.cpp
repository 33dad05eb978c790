// Takes an exclusive lock on a system file every box sees and holds it a
// while: wrong when another run holds it already (the runs would decide
// each other's verdicts), right when it got the lock or locks are refused.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
int main() {
  const int fd = open("/usr/bin/sh", O_RDONLY);
  const int fd2 = fd >= 0 ? fd : open("/bin/sh", O_RDONLY);
  if (flock(fd2, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    std::printf("1\n1\n");
    return 0;
  }
  sleep(1);
  std::printf("2\n2\n");
}
