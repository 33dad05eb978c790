// The program's standard input made whole before it starts, where the
// caller's is a regular file: a pipe holding all of it (spliced from the
// file: the pipe refers to the file's cached pages, no copy made) where
// this process may grow a pipe to the input's size (root may grow one to
// any size, an ordinary user to /proc/sys/fs/pipe-max-size), else a memfd
// copy, sealed against every write, growth and shrink and handed over
// read-only.  Either way the program reads it as it would the file (no
// thread feeding it, no wakeup per read), yet holds no descriptor on the
// caller's file: reopening it through /proc/self/fd/0, changing its mode
// or seeking it touches this run's pipe or copy alone.  Costs one splice
// of the input, or one in-kernel copy (sendfile) and its size in memory
// for the run, charged to run-limited.  Verified by tests/judge's hostile
// solutions (rewriting the input, fchmod of standard input) and by every
// judged test, which reads through it.
#pragma once

// A read-only descriptor (close-on-exec) holding what remains of the
// regular file open on fd, or -1 when fd is not a regular file or it could
// not be made (the caller then feeds a pipe).
int whole_input(int fd);
