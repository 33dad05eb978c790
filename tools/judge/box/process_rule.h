// The system calls a judged program may not make, as a seccomp filter
// (libseccomp) loaded just before it starts.  Always refused: tracing or
// reading other processes, namespaces and mounts, kernel keys, BPF,
// performance counters, io_uring, memfd_create and memfd_secret (memory that
// no process would show), SysV message queues and semaphores (kernel memory
// that outlives the process); SysV shared memory too where the run's IPC
// namespace could not be bounded to the memory limit; and setting a socket's
// buffer sizes (memory no process shows either).  Unless processes are
// allowed, creating a process is refused too (fork, vfork, clone without
// CLONE_THREAD); threads stay allowed, and clone3 answers ENOSYS so that the
// C library falls back to clone for them.  Verified by tests/judge's hostile
// solutions (fork refused, threads run, memfd_secret, socket buffers).
#pragma once

// Loads the filter into the calling thread (inherited across execve; needs
// PR_SET_NO_NEW_PRIVS, which it sets).  Returns 0 or a negative errno.
int load_process_rule(bool processes_allowed, bool shm_allowed);
