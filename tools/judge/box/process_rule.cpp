#include "process_rule.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>

namespace {

// Every flag of clone that makes a namespace (CLONE_NEWTIME is unshare's
// and clone3's alone: in clone that bit is the exit signal's).
constexpr scmp_datum_t namespace_flags[] = {CLONE_NEWUSER, CLONE_NEWNS, CLONE_NEWPID, CLONE_NEWNET,
                                            CLONE_NEWIPC, CLONE_NEWUTS, CLONE_NEWCGROUP};

// fcntl's commands that take a lock or a lease, or grow a pipe.
constexpr scmp_datum_t refused_fcntl[] = {F_SETLK, F_SETLKW, F_OFD_SETLK, F_OFD_SETLKW,
                                          F_SETLEASE, F_SETPIPE_SZ};

// An int argument is its register's low 32 bits (the kernel ignores the
// rest, which a filter must too).
constexpr scmp_datum_t low = 0xffffffff;

}  // namespace

int load_process_rule(const ProcessRule& rule) {
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -errno;
  scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
  if (!ctx) return -ENOMEM;
  int rc = 0;
  const int refused[] = {
      SCMP_SYS(ptrace), SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev), SCMP_SYS(unshare),
      SCMP_SYS(setns), SCMP_SYS(mount), SCMP_SYS(umount2), SCMP_SYS(pivot_root),
      SCMP_SYS(chroot), SCMP_SYS(fsopen), SCMP_SYS(fsconfig), SCMP_SYS(fsmount),
      SCMP_SYS(fspick), SCMP_SYS(move_mount), SCMP_SYS(open_tree), SCMP_SYS(keyctl),
      SCMP_SYS(add_key), SCMP_SYS(request_key), SCMP_SYS(bpf), SCMP_SYS(perf_event_open),
      SCMP_SYS(userfaultfd), SCMP_SYS(io_uring_setup), SCMP_SYS(io_setup), SCMP_SYS(inotify_init),
      SCMP_SYS(inotify_init1), SCMP_SYS(fanotify_init), SCMP_SYS(flock), SCMP_SYS(memfd_create),
      SCMP_SYS(open_by_handle_at), SCMP_SYS(memfd_secret), SCMP_SYS(msgget), SCMP_SYS(semget),
      SCMP_SYS(sethostname), SCMP_SYS(setdomainname), SCMP_SYS(sendmsg), SCMP_SYS(sendmmsg)};
  for (int call : refused)
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), call, 0);
  for (scmp_datum_t flag : namespace_flags) {
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, flag, flag));
  }
  // clone3 passes its flags in memory, which a filter cannot read.
  if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
  for (scmp_datum_t cmd : refused_fcntl)
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(fcntl), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, low, cmd));
  for (int call : {SCMP_SYS(socket), SCMP_SYS(socketpair)})
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EAFNOSUPPORT), call, 1,
                            SCMP_A0(SCMP_CMP_NE, static_cast<scmp_datum_t>(AF_UNIX)));
  // Socket buffers hold memory no process shows: they keep the sizes the
  // kernel gives by default.
  for (int option : {SO_SNDBUF, SO_RCVBUF, SO_SNDBUFFORCE, SO_RCVBUFFORCE})
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(setsockopt), 2,
                            SCMP_A1(SCMP_CMP_MASKED_EQ, low, SOL_SOCKET),
                            SCMP_A2(SCMP_CMP_MASKED_EQ, low, static_cast<scmp_datum_t>(option)));
  if (!rule.shm_allowed && rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(shmget), 0);
  if (!rule.shared_anon_allowed && rc == 0) {
    // MAP_SHARED, or MAP_SHARED_VALIDATE (both low bits), with MAP_ANONYMOUS.
    const scmp_datum_t shared_anon = MAP_SHARED | MAP_ANONYMOUS;
    rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(mmap), 1,
                          SCMP_A3(SCMP_CMP_MASKED_EQ, shared_anon, shared_anon));
  }
  if (!rule.processes_allowed) {
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(fork), 0);
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(vfork), 0);
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                            SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
  }
  if (rc == 0) rc = seccomp_load(ctx);
  seccomp_release(ctx);
  return rc;
}
