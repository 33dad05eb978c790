/*
 * Turns what remains of a regular file into a descriptor that can be read without a feeder, either
 * a filled pipe or a sealed memory copy. Both start from regular_input_at and advance their own
 * offset, so the caller's descriptor stays put and a failed pipe can be followed by a copy.
 */
#include "input_copy.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

off_t regular_input_at(int fd, off_t& left) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  // From where the caller's descriptor stands, as a pipe fed from it would.
  const off_t at = lseek(fd, 0, SEEK_CUR);
  // Size 100 at offset 30 leaves 70; an offset past the end leaves 0.
  left = st.st_size > at ? st.st_size - at : 0;
  return at;
}

int filled_pipe(int fd) {
  off_t size = 0, at = regular_input_at(fd, size);
  int p[2];
  if (at < 0 || size > whole_input_most || pipe2(p, O_CLOEXEC) != 0) return -1;
  bool ok = size <= 65536 || fcntl(p[1], F_SETPIPE_SZ, static_cast<int>(size)) >= size;
  for (off_t left = size; ok && left > 0;) {
    // Nobody reads yet, so a full pipe must fail here rather than block.
    const ssize_t n = splice(fd, &at, p[1], nullptr, static_cast<size_t>(left), SPLICE_F_NONBLOCK);
    ok = n > 0;
    left -= n;
  }
  // Without this close the reader would never see end of file.
  close(p[1]);
  if (!ok) {
    close(p[0]);
    return -1;
  }
  return p[0];
}

int sealed_copy(int fd) {
  off_t size = 0, at = regular_input_at(fd, size);
  if (at < 0 || size > whole_input_most) return -1;
  const int copy = memfd_create("input", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (copy < 0) return -1;
  bool ok = true;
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
