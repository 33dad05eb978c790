// Maps 180 MiB of scratch files and fills them under a 256 MiB limit:
// counted once (AC), not once as files and again as the mapping.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
int main() {
  for (int f = 0; f < 3; f++) {
    char name[16];
    std::snprintf(name, sizeof name, "map%d", f);
    const int fd = open(name, O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ftruncate(fd, 60 << 20) != 0) return 1;
    char* p = static_cast<char*>(mmap(nullptr, 60 << 20, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (p == MAP_FAILED) return 1;
    std::memset(p, 1, 60 << 20);
  }
  std::printf("2\n2\n");
}
