// The program's standard input as a sealed copy of the caller's, where the
// caller's is a regular file: a memfd holding the same bytes, sealed
// against every write, growth and shrink, handed over read-only.  The
// program reads it as it would the file (no pipe between, no thread to feed
// it, no wakeup per read), yet holds no descriptor on the caller's file:
// reopening it through /proc/self/fd/0, changing its mode or seeking it
// touches this run's copy alone.  Costs one in-kernel copy of the input
// (sendfile) and its size in memory, charged to run-limited, for the run.
// Verified by tests/judge's hostile solutions (rewriting the input, fchmod
// of standard input) and by every judged test, which reads through it.
#pragma once

// A read-only descriptor (close-on-exec, at offset 0) on a sealed copy of
// the regular file open on fd, or -1 when fd is not a regular file or no
// copy could be made (the caller then feeds a pipe).
int sealed_copy(int fd);
