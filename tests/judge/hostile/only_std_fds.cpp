// Right only when nothing but descriptors 0, 1 and 2 is open.
#include <cstdio>
#include <fcntl.h>
int main() {
  for (int fd = 3; fd < 1024; fd++)
    if (fcntl(fd, F_GETFD) != -1) return std::printf("fd %d is open\n", fd), 0;
  std::printf("2\n2\n");
}
