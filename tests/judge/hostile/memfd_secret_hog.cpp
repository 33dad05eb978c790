// Keeps 300 MiB in a memfd_secret, memory no process shows: a crash when
// memfd_secret is refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifndef SYS_memfd_secret
#define SYS_memfd_secret 447
#endif
int main() {
  const int fd = static_cast<int>(syscall(SYS_memfd_secret, 0));
  if (fd < 0 || ftruncate(fd, 300 << 20) != 0) std::abort();
  char* p = static_cast<char*>(mmap(nullptr, 300 << 20, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  if (p == MAP_FAILED) std::abort();
  std::memset(p, 1, 300 << 20);
  std::printf("2\n2\n");
}
