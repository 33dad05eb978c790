// Whole reads and writes on a descriptor, and a timeval in seconds: the
// small helpers every part of the box shares.  write_all and read_all go on
// after EINTR and short transfers and say false on an error or an early
// end of file; they cost one system call per transfer the kernel makes.
#pragma once
#include <cstddef>

#include <sys/time.h>

bool write_all(int fd, const void* data, size_t n);
bool read_all(int fd, void* data, size_t n);
double seconds(const timeval& t);
