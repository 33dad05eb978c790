// The system calls a judged program may not make, as a seccomp filter
// (libseccomp) loaded just before it starts.  Always refused: tracing or
// reading other processes; namespaces (unshare, setns, clone and fork with
// any CLONE_NEW* flag) and mounts of every kind (mount, the fsopen family,
// open_tree, move_mount), so that no user namespace of its own gives it
// the right to mount a file system the box never counts; kernel keys, BPF,
// performance counters, io_uring and AIO contexts (io_setup: a count the
// whole machine shares), inotify and fanotify (counts per user that every
// run of the same owner shares), file locks (flock, fcntl's locks and
// leases: a lock on a system file every box sees would reach other runs),
// memfd_create and memfd_secret (memory that no process would show), SysV
// message queues and semaphores (kernel memory that outlives the process),
// growing a pipe (F_SETPIPE_SZ: a pipe keeps the 64 KiB the kernel gives,
// memory no process shows), sockets of any family but AF_UNIX (no
// network, not even AF_VSOCK to the machine's host), setting a socket's
// buffer sizes, and sendmsg and sendmmsg (the only calls that send
// descriptors: those in flight are counted per user, a count that every
// run of one owner shares; send, sendto and write still send bytes).  SysV
// shared memory is refused too where the run's IPC namespace could not be
// bounded to the memory limit, and shared anonymous mappings where memory
// is sampled rather than charged to a cgroup (their pages leave the page
// tables with MADV_DONTNEED and stay).
// Unless processes are allowed, creating a process is refused too (fork,
// vfork, clone without CLONE_THREAD).  clone3 always answers ENOSYS (its
// flags are in memory, which a filter cannot read), so that the C library
// falls back to clone.  Verified by tests/judge's hostile solutions (fork
// refused, threads run, memfd_secret, socket buffers, a child's own user
// and mount namespace, flock, io_setup, AF_VSOCK, pipe buffers, descriptors
// in flight).
#pragma once

struct ProcessRule {
  bool processes_allowed = false;   // fork, vfork and clone without CLONE_THREAD
  bool shm_allowed = false;         // SysV shared memory (bounded in the run's IPC namespace)
  bool shared_anon_allowed = true;  // MAP_SHARED | MAP_ANONYMOUS (charged to a cgroup)
};

// Loads the filter into the calling thread (inherited across execve; needs
// PR_SET_NO_NEW_PRIVS, which it sets).  Returns 0 or a negative errno.
int load_process_rule(const ProcessRule& rule);
