// Reserves 1 GiB for its standard output without growing it (fallocate,
// FALLOC_FL_KEEP_SIZE), past any file-size limit; wrong when it could.
#include <cstdio>
#include <fcntl.h>
#include <linux/falloc.h>
int main() {
  const bool reserved = fallocate(1, FALLOC_FL_KEEP_SIZE, 0, 1L << 30) == 0;
  std::printf(reserved ? "0\n0\n" : "2\n2\n");
}
