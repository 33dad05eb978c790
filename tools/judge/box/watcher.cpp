#include "watcher.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "box.h"
#include "fd_io.h"
#include "input_copy.h"
#include "process_rule.h"
#include "streams.h"
#include "usage.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Signals the run may have queued at a time.
constexpr long queued_signals = 64;

// Sets both limits to value; false when the hard limit inherited is lower
// (only root could raise it, and the program never runs as root).
bool set_limit(int resource, rlim_t value) {
  const struct rlimit r { value, value };
  return setrlimit(resource, &r) == 0;
}

// The IPC namespace's SysV shared memory bounded by the memory limit (at
// most 16 segments, their pages together at most the limit); false if it
// could not be (an ordinary caller may not write these settings).
bool bound_shm(double memory_mib) {
  if (memory_mib <= 0) return false;
  const long page = sysconf(_SC_PAGESIZE);
  const long long bytes = static_cast<long long>(memory_mib * 1024 * 1024);
  const std::pair<const char*, long long> settings[] = {
      {"/proc/sys/kernel/shmmni", 16}, {"/proc/sys/kernel/shmmax", bytes}, {"/proc/sys/kernel/shmall", bytes / page}};
  for (const auto& [file, value] : settings) {
    const int fd = open(file, O_WRONLY | O_CLOEXEC);
    const std::string v = std::to_string(value);
    const bool ok = fd >= 0 && write(fd, v.data(), v.size()) == static_cast<ssize_t>(v.size());
    if (fd >= 0) close(fd);
    if (!ok) return false;
  }
  return true;
}

// How long the watcher may wait for its next sample: poll_seconds where
// it enforces memory; else, where only the processor-time limit is to be
// seen, as long as the run's tasks together cannot reach it (they use at
// most `tasks` seconds of it a second), but at least poll_seconds, and a
// second at most (with no limit, the program's end alone wakes it).
timespec next_sample(const RunOptions& o, double memory_limit, double used, long tasks) {
  double wait = poll_seconds;
  if (memory_limit <= 0) wait = o.cpu > 0 ? std::max(poll_seconds, std::min(1.0, (o.cpu - used) / tasks)) : 1.0;
  const double whole = std::floor(wait);
  return timespec{static_cast<time_t>(whole), static_cast<long>((wait - whole) * 1e9)};
}

[[noreturn]] void box_failed(Report& rep, int out, const std::string& why) {
  std::snprintf(rep.box_error, sizeof rep.box_error, "%s", why.c_str());
  write_all(out, &rep, sizeof rep);
  _exit(1);
}

}  // namespace

bool take_user(const RunUser& user) {
  return !((user.caller_is_root && setgroups(0, nullptr) != 0) || setresgid(user.gid, user.gid, user.gid) != 0 ||
           setresuid(user.uid, user.uid, user.uid) != 0);
}

// The program's side, from the fork to execve: a session of its own (so
// that kill(0) reaches only the run), the run's cgroup, nothing but the
// pipes of Streams as fds 0 to 2 and `err`, the process rule, the limits.
// RLIMIT_CPU is a backstop a whole second or more past the limit, which
// the watcher enforces; RLIMIT_NPROC counts the watcher, which runs as the
// same user; RLIMIT_FSIZE bounds a scratch file by the scratch folder's
// size (output goes to pipes, bounded by Streams); where no cgroup bounds
// memory, RLIMIT_AS is the memory limit plus a stack for each thread.
// RLIMIT_SIGPENDING keeps the run's queued signals few: the kernel also
// counts them at the user namespace's owner, a count every run of the same
// caller shares.
[[noreturn]] void start_program(const RunOptions& o, const char* path, int err, bool shm_allowed) {
  setsid();
  if (o.cgroup_fd >= 0) write_all(o.cgroup_fd, "0", 1);
  if (o.streams)
    for (int fd = 0; fd < 3; fd++) dup2(o.streams->program_end(fd), fd);
  if (err > 3) syscall(SYS_close_range, 3, err - 1, 0);
  syscall(SYS_close_range, err + 1, ~0U, 0);
  signal(SIGPIPE, SIG_DFL);
  char why[sizeof Report::start_error];
  ProcessRule rule;
  rule.processes_allowed = o.processes > 1;
  rule.shm_allowed = shm_allowed;
  rule.shared_anon_allowed = !sampled_memory_limit(o);
  const int e = load_process_rule(rule);
  const double tasks = static_cast<double>(o.processes > 1 ? o.processes : default_tasks) + 1;
  double as = o.as;
  // A backstop to the watcher's sampling: the memory limit, and a stack for
  // each thread the run may have (the C library gives a thread a stack as
  // large as the stack limit).  Not for a sanitizer build's programs (the
  // caller passes ASAN_OPTIONS), which reserve terabytes of address space.
  if (o.memory > 0 && o.cgroup_fd < 0 && !std::getenv("ASAN_OPTIONS")) {
    const double fallback = o.memory + o.stack_mib * (tasks - 1);
    if (as == 0 || as > fallback) as = fallback;
  }
  const struct {
    int resource;
    const char* name;
    double value;  // 0: leave it; -1: none at all
  } limits[] = {{RLIMIT_CPU, "RLIMIT_CPU", o.cpu > 0 ? std::ceil(o.cpu) + 1 : 0},
                {RLIMIT_AS, "RLIMIT_AS", as * 1024 * 1024},
                {RLIMIT_DATA, "RLIMIT_DATA", o.data * 1024 * 1024},
                {RLIMIT_STACK, "RLIMIT_STACK", o.stack * 1024 * 1024},
                {RLIMIT_FSIZE, "RLIMIT_FSIZE", std::ceil(o.scratch) * 1024 * 1024},
                {RLIMIT_NOFILE, "RLIMIT_NOFILE", static_cast<double>(o.files)},
                {RLIMIT_NPROC, "RLIMIT_NPROC", o.shared_uid ? 0 : tasks},
                {RLIMIT_MSGQUEUE, "RLIMIT_MSGQUEUE", -1},
                {RLIMIT_SIGPENDING, "RLIMIT_SIGPENDING", static_cast<double>(queued_signals)},
                {RLIMIT_CORE, "RLIMIT_CORE", -1}};
  if (e != 0) {
    std::snprintf(why, sizeof why, "cannot load the process rule: %s", std::strerror(-e));
  } else {
    why[0] = '\0';
    for (const auto& l : limits) {
      if (l.value == 0) continue;
      const rlim_t v = l.value < 0 ? 0 : static_cast<rlim_t>(l.value);
      if (!set_limit(l.resource, v)) {
        struct rlimit had {};
        getrlimit(l.resource, &had);
        std::snprintf(why, sizeof why, "cannot set %s to %.0f: the hard limit inherited is %.0f", l.name,
                      static_cast<double>(v), static_cast<double>(had.rlim_max));
        break;
      }
    }
  }
  if (!why[0]) {
    // A clean environment; the sanitizers' options pass, for programs built
    // with them (LeakSanitizer, which traces, cannot work in the box).
    std::vector<char*> env = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>("HOME=/tmp"),
                              const_cast<char*>("LC_ALL=C")};
    for (char** var = environ; *var; var++)
      if (!std::strncmp(*var, "ASAN_OPTIONS=", 13) || !std::strncmp(*var, "UBSAN_OPTIONS=", 14)) env.push_back(*var);
    env.push_back(nullptr);
    // Its own name as the box shows it, not the caller's path.
    std::vector<char*> argv = {const_cast<char*>(path)};
    for (size_t a = 1; a < o.args.size(); a++) argv.push_back(const_cast<char*>(o.args[a].c_str()));
    argv.push_back(nullptr);
    execve(path, argv.data(), env.data());
    std::snprintf(why, sizeof why, "cannot run %s: %s", o.args[0].c_str(), std::strerror(errno));
  }
  write_all(err, why, sizeof why);
  _exit(127);
}

double sampled_memory_limit(const RunOptions& o) { return o.cgroup_fd < 0 ? o.memory : 0; }

[[noreturn]] void watch(const RunOptions& o, const RunUser& user, int go, int out) {
  Report rep;
  char byte;
  if (!read_all(go, &byte, 1)) _exit(1);  // the caller is gone
  // Nothing of ours shows in the box: our command line (the caller's
  // paths) is wiped, and /proc/1's files, descriptors, environment and
  // maps are closed to the program (not dumpable).
  prctl(PR_SET_DUMPABLE, 0);
  if (o.arg_begin) std::memset(o.arg_begin, 0, static_cast<size_t>(o.arg_end - o.arg_begin));
  if (o.streams) o.streams->close_launcher_ends();
  // Opened here, in the new mount namespace, and before the uid changes,
  // while the caller's folders are open.
  const int program_fd = open(o.args[0].c_str(), O_RDONLY | O_CLOEXEC);
  if (program_fd < 0) box_failed(rep, out, o.args[0] + ": " + std::strerror(errno));
  rep.shm_bounded = bound_shm(o.memory);
  // In a user namespace of its own the watcher keeps its capabilities
  // there under the run's uid; without one, it builds the box as root and
  // then drops to the run's uid, and with it every capability.
  if (user.user_namespace && !take_user(user))
    box_failed(rep, out, std::string("cannot take the run's user: ") + std::strerror(errno));
  BoxPlan plan;
  plan.program_fd = program_fd;
  const char* slash = std::strrchr(o.args[0].c_str(), '/');
  plan.program_name = slash ? slash + 1 : o.args[0];
  plan.hidden = o.hidden;
  plan.shown = o.shown;
  plan.scratch_mib = static_cast<long>(std::ceil(o.scratch));
  plan.zero_device = !sampled_memory_limit(o);
  // An input no pipe could hold is copied beside the program (on huge
  // pages), or, failing that, to a sealed memfd.
  if (o.streams && o.streams->input_pending()) plan.input_fd = 0;
  int input = -1;
  const std::string e = enter_box(plan, input);
  if (!e.empty()) box_failed(rep, out, e);
  if (plan.input_fd >= 0) {
    if (input < 0) input = sealed_copy(0);
    if (input < 0) box_failed(rep, out, std::string("cannot copy the input: ") + std::strerror(errno));
    o.streams->give_input(input);
  }
  close(program_fd);
  if (!user.user_namespace && !take_user(user))
    box_failed(rep, out, std::string("cannot take the run's user: ") + std::strerror(errno));
  const std::string path = "/prog/" + plan.program_name;
  sigset_t chld;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  sigprocmask(SIG_BLOCK, &chld, nullptr);
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) _exit(1);
  const pid_t prog = fork();
  if (prog < 0) _exit(1);
  if (prog == 0) {
    close(err[0]);
    sigprocmask(SIG_UNBLOCK, &chld, nullptr);
    start_program(o, path.c_str(), err[1], rep.shm_bounded);
  }
  close(err[1]);
  SampleScope scope;
  scope.self = 1;
  scope.scratch = "/tmp";
  // A run that may not create processes has one: the program.
  if (o.processes <= 1 && clock_getcpuclockid(prog, &scope.only_clock) == 0) scope.only = prog;
  // SysV shared memory is there only where it was bounded.
  scope.sysv_shm = rep.shm_bounded;
  const double memory_limit = sampled_memory_limit(o);
  const long tasks = o.processes > 1 ? o.processes : default_tasks;
  bool ended = false;
  while (!ended) {
    int status = 0;
    pid_t w;
    while ((w = waitpid(-1, &status, WNOHANG)) > 0)
      if (w == prog) {
        rep.status = status;
        ended = true;
      }
    if (ended || (w < 0 && errno == ECHILD)) break;
    const Sample s = sample_run(scope);
    struct rusage reaped {};
    if (!scope.only) getrusage(RUSAGE_CHILDREN, &reaped);
    if (s.memory_kib > rep.peak_sum_kib) rep.peak_sum_kib = s.memory_kib;
    const double used = s.cpu_s + seconds(reaped.ru_utime) + seconds(reaped.ru_stime);
    if (o.cpu > 0 && !rep.cpu_out && used >= o.cpu) {
      rep.cpu_out = 1;
      kill(-1, SIGKILL);
    }
    // Without a cgroup, memory over the limit ends the run as soon as seen.
    if (memory_limit > 0 && static_cast<double>(s.memory_kib) > memory_limit * 1024) kill(-1, SIGKILL);
    const timespec pause = next_sample(o, memory_limit, used, tasks);
    sigtimedwait(&chld, nullptr, &pause);
  }
  // Every other process of the namespace ends with the program; the
  // scratch files it leaves count with its last sample.
  kill(-1, SIGKILL);
  while (wait(nullptr) > 0 || errno == EINTR) {
  }
  const Sample last = sample_run(scope);
  if (last.memory_kib > rep.peak_sum_kib) rep.peak_sum_kib = last.memory_kib;
  if (!read_all(err[0], rep.start_error, sizeof rep.start_error)) rep.start_error[0] = '\0';
  struct rusage all {};
  getrusage(RUSAGE_CHILDREN, &all);
  rep.cpu_s = seconds(all.ru_utime) + seconds(all.ru_stime);
  rep.maxrss_kib = all.ru_maxrss;
  write_all(out, &rep, sizeof rep);
  _exit(0);
}
