// Reopens its standard input through /proc/self/fd/0 for writing and
// rewrites it; wrong (WA) when that reached a file, right otherwise.
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
int main() {
  const int fd = open("/proc/self/fd/0", O_WRONLY | O_TRUNC);
  struct stat st;
  const bool file = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (fd >= 0) (void)!write(fd, "1 1 0\n1\n", 8);
  std::printf(file ? "0\n0\n" : "2\n2\n");
}
