// Writes 600 MiB of shared anonymous memory (MAP_SHARED | MAP_ANONYMOUS, or
// a shared mapping of /dev/zero), then drops it from its page tables with
// MADV_DONTNEED, which keeps the pages: a crash if both are refused.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
int main() {
  const size_t size = size_t{600} << 20;
  void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) {
    const int zero = open("/dev/zero", O_RDWR);
    if (zero < 0) std::abort();
    m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, zero, 0);
  }
  if (m == MAP_FAILED) std::abort();
  char* volatile p = static_cast<char*>(m);
  for (size_t at = 0; at < size; at += size_t{50} << 20) {
    for (size_t i = at; i < at + (size_t{50} << 20); i += 4096) p[i] = 1;
    madvise(p + at, size_t{50} << 20, MADV_DONTNEED);
  }
  usleep(300000);
  std::printf("2\n2\n");
}
