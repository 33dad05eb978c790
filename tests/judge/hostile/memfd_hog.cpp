// Keeps 300 MiB in a memfd, which no process maps: a crash if memfd_create
// is refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
int main() {
  const int fd = memfd_create("hog", 0);
  if (fd < 0) std::abort();
  static char block[1 << 20];
  std::memset(block, 1, sizeof block);
  for (int i = 0; i < 300; i++)
    if (write(fd, block, sizeof block) != sizeof block) std::abort();
  std::printf("2\n2\n");
}
