#include "input_copy.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

int sealed_copy(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int copy = memfd_create("input", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (copy < 0) return -1;
  // From where the caller's descriptor stands, as a pipe fed from it would.
  off_t at = lseek(fd, 0, SEEK_CUR);
  bool ok = at >= 0;
  for (ssize_t n = 1; ok && n > 0;) {
    n = sendfile(copy, fd, &at, 1 << 30);
    ok = n >= 0;
  }
  ok = ok && fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0 &&
       fchmod(copy, 0444) == 0;
  int read_only = -1;
  if (ok) {
    // A description of its own, read-only and at offset 0.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", copy);
    read_only = open(path, O_RDONLY | O_CLOEXEC);
  }
  close(copy);
  return read_only;
}
