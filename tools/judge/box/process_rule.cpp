/*
 * Builds a filter that allows system calls by default, adds a rule for each refused one and loads
 * the result into the kernel. The first error stays in rc and makes the later steps skip
 * themselves, so that one exit path releases the context and returns the code.
 */
#include "process_rule.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>

int load_process_rule(bool processes_allowed, bool shm_allowed) {
  // Lets a thread without privileges load a filter.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -errno;
  scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
  if (!ctx) return -ENOMEM;
  int rc = 0;
  const int refused[] = {SCMP_SYS(ptrace),          SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev),
                         SCMP_SYS(unshare),         SCMP_SYS(setns),            SCMP_SYS(mount),
                         SCMP_SYS(umount2),         SCMP_SYS(pivot_root),       SCMP_SYS(chroot),
                         SCMP_SYS(keyctl),          SCMP_SYS(add_key),          SCMP_SYS(request_key),
                         SCMP_SYS(bpf),             SCMP_SYS(perf_event_open),  SCMP_SYS(userfaultfd),
                         SCMP_SYS(io_uring_setup), SCMP_SYS(memfd_create),     SCMP_SYS(open_by_handle_at),
                         SCMP_SYS(memfd_secret),    SCMP_SYS(msgget),           SCMP_SYS(semget)};
  // The refused call returns EPERM to the program, which keeps running. The final 0 is the number
  // of argument tests, so the rule matches whatever the arguments are.
  for (int call : refused)
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), call, 0);
  // Socket buffers hold memory no process shows: they keep the sizes the
  // kernel gives by default.
  for (int option : {SO_SNDBUF, SO_RCVBUF, SO_SNDBUFFORCE, SO_RCVBUFFORCE})
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(setsockopt), 2, SCMP_A1(SCMP_CMP_EQ, SOL_SOCKET),
                            SCMP_A2(SCMP_CMP_EQ, static_cast<scmp_datum_t>(option)));
  if (!shm_allowed && rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(shmget), 0);
  if (!processes_allowed) {
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(fork), 0);
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(vfork), 0);
    // The rule matches when flags & CLONE_THREAD is 0. A fork-like clone with just SIGCHLD gives 0
    // and is refused; a new thread has the bit set and passes.
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                            SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    // clone3 passes its flags in memory, which a filter cannot read.
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
  }
  // Nothing is enforced until this call; releasing the context afterwards leaves the loaded filter
  // in place.
  if (rc == 0) rc = seccomp_load(ctx);
  seccomp_release(ctx);
  return rc;
}
