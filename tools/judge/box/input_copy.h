// The program's standard input made whole before it starts, where the
// caller's is a regular file (of at most whole_input_most): a pipe holding all of it (spliced from the
// file: the pipe refers to the file's cached pages, no copy made) where
// this process may grow a pipe to the input's size (root with
// CAP_SYS_RESOURCE may grow one to any size, others to
// /proc/sys/fs/pipe-max-size), else a copy: on the box's own file system
// for a boxed run (box.h), else a memfd copy, sealed against every write,
// growth and shrink and handed over read-only.  Either way the program reads it as it would the file (no
// thread feeding it, no wakeup per read), yet holds no descriptor on the
// caller's file: reopening it through /proc/self/fd/0, changing its mode
// or seeking it touches this run's pipe or copy alone.  Costs one splice
// of the input, or one in-kernel copy (sendfile) and its size in memory
// for the run, charged to run-limited.  Verified by tests/judge's hostile
// solutions (rewriting the input, fchmod of standard input) and by every
// judged test, which reads through it.
#pragma once

#include <sys/types.h>

// The most of an input handed over whole; a larger one is fed through a
// pipe as any other.
constexpr off_t whole_input_most = off_t{1} << 30;

// Where what remains of a regular file open on fd begins, or -1 when fd is
// not a regular file; `left` is then how much remains.
off_t regular_input_at(int fd, off_t& left);

// The read end (close-on-exec) of a pipe holding what remains of the
// regular file open on fd, or -1 when it is not one or no pipe may be
// grown to its size here.
int filled_pipe(int fd);

// A read-only descriptor (close-on-exec, at offset 0) on a sealed memfd
// copy of what remains of the regular file open on fd, or -1.
int sealed_copy(int fd);
