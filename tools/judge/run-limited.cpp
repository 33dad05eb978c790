// run-limited: runs one program in a box under processor-time, memory and
// process limits and reports what it used, for judge.
//
//   run-limited [options] RESULT_FILE PROGRAM [ARG...]
//
// The program's standard output and error are pipes drained here, its
// input a pipe holding the whole input or a sealed copy of it, or a pipe
// fed from here (box/streams.h); it holds no other file descriptor.  It runs
// in new mount, PID, network, IPC and UTS namespaces, and a user namespace
// where the machine gives one (box/box.h: a read-only root with the system
// folders and a copy of the program, an empty scratch /tmp as working
// folder), in a session of its own, as an unprivileged user (the caller, or
// a uid of the run's own when the caller is root), under the process rule
// of box/process_rule.h, the limits, and a memory cgroup of its own where
// this process can make one (box/cgroup.h).  The first process of the PID
// namespace, the watcher (box/watcher.h), ends the run when the processor
// time of all its processes reaches the limit (or, without a cgroup, their
// memory the memory limit) and kills every process of the namespace as
// soon as the program itself has ended; this process maps the run's user,
// kills the namespace when the wall-clock limit runs out and writes
// RESULT_FILE, opened close-on-exec, exactly one line:
//   exit CODE | signal NUMBER | cpu-limit | wall, then
//   cpu SECONDS memory KIB wall SECONDS box yes|no
// cpu is the processor time of every process of the run; memory the larger
// of the peak resident memory of any one process, the largest sampled sum
// over the run's processes and its scratch files (box/usage.h) and the
// cgroup's peak.  Where no box can be made the program runs unboxed ("box
// no"), as this process's child: for root under the run's own uid in a
// private folder, for an ordinary caller only when told to.  Exit status 0 when the
// program ran (whatever it did), 1 when it could not be started or the
// result not written, 2 on a usage error.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "box/cgroup.h"
#include "box/fd_io.h"
#include "box/input_copy.h"
#include "box/streams.h"
#include "box/usage.h"
#include "box/watcher.h"
#include "cli.h"

#include <fcntl.h>
#include <ftw.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// A root caller's runs take uid and gid run_id_base + run-limited's pid.
constexpr uid_t run_id_base = 2000000000;

const char trust_flag[] = "--unboxed-i-trust-this-code";

const char usage_text[] =
    "usage: run-limited [--cpu SECONDS] [--wall SECONDS] [--memory MIB] [--as MIB] [--data MIB]\n"
    "                   [--stack MIB] [--fsize MIB] [--scratch MIB] [--processes N] [--files N]\n"
    "                   [--hide PATH]... [--show DIR]... [--unboxed-i-trust-this-code] RESULT_FILE PROGRAM [ARG...]\n";

const char help_text[] =
    "\n"
    "Runs PROGRAM in a box with the given limits and writes what it used to\n"
    "RESULT_FILE, one line: 'exit CODE', 'signal NUMBER', 'cpu-limit' (ended at\n"
    "the processor-time limit) or 'wall' (ended by the wall-clock limit), then\n"
    "'cpu SECONDS memory KIB wall SECONDS box yes|no'.\n"
    "\n"
    "The box: new mount, PID, network, IPC and UTS namespaces, and a user\n"
    "namespace where the machine gives one; a read-only root holding only the\n"
    "system folders (/usr, /bin, /lib...), a copy of the program at /prog/NAME,\n"
    "/proc of the run alone, a few devices and an empty scratch /tmp, the\n"
    "working folder; the host name 'box'; no network.  Standard output and\n"
    "error are pipes that run-limited drains into its own, cut at --fsize\n"
    "each whatever the program calls; standard input is a pipe too, holding\n"
    "the whole input where run-limited's is a regular file of at most 1 GiB\n"
    "(spliced, or a sealed read-only copy where no pipe may be grown to its\n"
    "size), else fed from run-limited's own: the program never holds the\n"
    "caller's files (it cannot reopen, change or spoil them).  It holds no\n"
    "other descriptor and may open --files at a time.  It runs in a session\n"
    "of its own, as the caller's user, or, when the caller is root, as a uid\n"
    "and gid of the run's own (2000000000 plus run-limited's pid): no signal\n"
    "of it reaches run-limited or another run, no file of the machine's is\n"
    "its own.  Creating processes is refused unless --processes allows them;\n"
    "threads are allowed, 16 at a time unless --processes says more.\n"
    "Refused as well: namespaces and mounts of every kind, SysV message\n"
    "queues and semaphores, memfd_create and memfd_secret, file locks, AIO\n"
    "contexts, io_uring, inotify and fanotify, sockets of any family but\n"
    "AF_UNIX, and growing a pipe or a socket's buffers; at most 64 signals\n"
    "queued.  SysV shared memory is bounded by the memory limit in the run's\n"
    "IPC namespace (root) or refused (an ordinary caller).  Every process of\n"
    "the run is killed when PROGRAM ends.  /proc shows none of the caller's\n"
    "paths: run-limited's arguments are wiped inside the box and its process\n"
    "is closed to the program.\n"
    "\n"
    "Where it holds:\n"
    "  root            the box, with a user namespace or without one (as on a\n"
    "                  machine without them); memory enforced by a memory\n"
    "                  cgroup of the run's own (v2, or v1 at\n"
    "                  /sys/fs/cgroup/memory; below run-limited/) that charges\n"
    "                  scratch files, shared memory and kernel memory\n"
    "  ordinary user   the box in a user namespace; no cgroup: memory is\n"
    "                  enforced by sampling every 5 ms (the run ends at the\n"
    "                  first sample over --memory), with RLIMIT_AS of the\n"
    "                  memory limit plus a stack per thread allowed as a\n"
    "                  backstop, and hidden memory refused at its source\n"
    "                  (shared anonymous mappings too, and the box has no\n"
    "                  /dev/zero)\n"
    "  root, no box    where not even the namespaces without a user namespace\n"
    "                  can be made (a chroot, whose / is no mount point): the\n"
    "                  program runs unboxed ('box no') under the run's own uid\n"
    "                  in a private folder made for it in /tmp (0700, removed\n"
    "                  after)\n"
    "  no namespaces   an ordinary caller is refused (exit 1), unless\n"
    "                  --unboxed-i-trust-this-code: then the program runs as\n"
    "                  the caller, with the caller's files, processes and\n"
    "                  network ('box no')\n"
    "                  Unboxed, the program is this process's child in its\n"
    "                  own session; the limits, the process rule and the pipes\n"
    "                  still hold, time and memory count every process of its\n"
    "                  session, and a sample of more processes and threads\n"
    "                  than --processes allows ends the run (signal 9)\n"
    "RUN_LIMITED_NO_USER_NAMESPACES=1 in the environment acts as a machine\n"
    "without user namespaces (for tests).\n"
    "\n"
    "  --cpu SECONDS   processor time limit of all the run's processes together;\n"
    "                  the run ends when it is reached (RLIMIT_CPU of each\n"
    "                  process is a backstop: the limit rounded up, plus one)\n"
    "  --wall SECONDS  kill the run after this much real time (default: twice\n"
    "                  the cpu limit plus one second; 0 for none)\n"
    "  --memory MIB    the memory limit, enforced as above: memory is the\n"
    "                  larger of the peak resident memory of any one process,\n"
    "                  the peak of the sum over the run's processes, its\n"
    "                  scratch files and SysV shared memory (each counted\n"
    "                  once), and the cgroup's peak (default: none)\n"
    "  --as MIB        RLIMIT_AS, the address-space limit (default: none)\n"
    "  --data MIB      RLIMIT_DATA, a cap on the heap (default: none)\n"
    "  --stack MIB     RLIMIT_STACK (default: as inherited)\n"
    "  --fsize MIB     the most the program may write to standard output, and\n"
    "                  to standard error (default: no limit)\n"
    "  --scratch MIB   size of the scratch /tmp (default 64), which is also\n"
    "                  RLIMIT_FSIZE; its files count as memory\n"
    "  --processes N   allow N processes and threads at a time (RLIMIT_NPROC of\n"
    "                  the run's user; default 1: no process created)\n"
    "  --files N       descriptors the program may hold at a time (default 64)\n"
    "  --hide PATH     cover PATH with an empty folder if the box would show it\n"
    "  --show DIR      show the folder DIR read-only at its own path (a language\n"
    "                  runtime's configuration outside the system folders)\n"
    "  --unboxed-i-trust-this-code\n"
    "                  where no box can be made, run the program unboxed anyway\n"
    "  -h, --help      print this help\n"
    "\n"
    "Example:\n"
    "  run-limited --cpu 2 --memory 256 res treap_walk < 01.in > out; cat res\n";

double number(const char* s, const char* what) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s, &end);
  if (!*s || *end || errno || !(v >= 0) || v > 1e7) {
    std::exit(usage_error("run-limited", (std::string(what) + " wants a number of at least 0, not '" + s + "'").c_str(),
                          usage_text));
  }
  return v;
}

volatile sig_atomic_t wall_out = 0;
pid_t watcher = 0;

void on_alarm(int) {
  wall_out = 1;
  if (watcher > 0) kill(watcher, SIGKILL);
}

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool write_map(pid_t pid, const char* file, const std::string& text) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + file;
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// Maps the run's uid and gid to themselves in the watcher's user namespace.
bool map_user(pid_t pid, const RunUser& user) {
  const std::string u = std::to_string(user.uid), g = std::to_string(user.gid);
  if (!user.caller_is_root && !write_map(pid, "setgroups", "deny")) return false;
  return write_map(pid, "uid_map", u + " " + u + " 1\n") && write_map(pid, "gid_map", g + " " + g + " 1\n");
}

int parse(int argc, char** argv, RunOptions& o) {
  int a = 1;
  for (; a < argc && argv[a][0] == '-'; a += 2) {
    const std::string opt = argv[a];
    if (is_help(argv[a])) return print_help("run-limited", usage_text, help_text) == 0 ? -1 : -2;
    if (opt == trust_flag) {
      o.trust_unboxed = true;
      a--;
      continue;
    }
    if (a + 1 >= argc) return usage_error("run-limited", (opt + " wants a value").c_str(), usage_text);
    const char* v = argv[a + 1];
    if (opt == "--cpu") o.cpu = number(v, "--cpu");
    else if (opt == "--wall") o.wall = number(v, "--wall");
    else if (opt == "--as") o.as = number(v, "--as");
    else if (opt == "--data") o.data = number(v, "--data");
    else if (opt == "--stack") o.stack = number(v, "--stack");
    else if (opt == "--fsize") o.fsize = number(v, "--fsize");
    else if (opt == "--scratch") o.scratch = number(v, "--scratch");
    else if (opt == "--memory") o.memory = number(v, "--memory");
    else if (opt == "--hide") {
      if (v[0] != '/') return usage_error("run-limited", (std::string("--hide wants an absolute path, not '") + v + "'").c_str(), usage_text);
      o.hidden.push_back(v);
    } else if (opt == "--show") {
      if (v[0] != '/') return usage_error("run-limited", (std::string("--show wants an absolute path, not '") + v + "'").c_str(), usage_text);
      o.shown.push_back(v);
    } else if (opt == "--processes") {
      std::uint64_t n = 0;
      if (!parse_decimal(v, 100000, n) || n < 1)
        return usage_error("run-limited", (std::string("--processes wants a count from 1, not '") + v + "'").c_str(),
                           usage_text);
      o.processes = static_cast<long>(n);
    } else if (opt == "--files") {
      std::uint64_t n = 0;
      if (!parse_decimal(v, 1 << 20, n) || n < 3)
        return usage_error("run-limited", (std::string("--files wants a count from 3, not '") + v + "'").c_str(),
                           usage_text);
      o.files = static_cast<long>(n);
    } else
      return usage_error("run-limited", ("unknown option " + opt).c_str(), usage_text);
  }
  if (argc - a < 2) return usage_error("run-limited", "want RESULT_FILE and PROGRAM", usage_text);
  o.result_path = argv[a];
  o.program = argv + a + 1;
  for (char** p = o.program; *p; p++) o.args.push_back(*p);
  o.arg_begin = argv[0];
  o.arg_end = argv[argc - 1] + std::strlen(argv[argc - 1]) + 1;
  if (o.wall < 0) o.wall = o.cpu > 0 ? 2 * o.cpu + 1 : 0;
  if (o.scratch < 1) o.scratch = 1;
  return 0;
}

// Kills and reaps every process that came back to this one (a subreaper):
// the orphans of an unboxed run, or of a namespace ended from outside.
void end_orphans() {
  for (;;) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/children", static_cast<int>(getpid()));
    if (std::FILE* f = std::fopen(path, "re")) {
      long pid;
      while (std::fscanf(f, "%ld", &pid) == 1) kill(static_cast<pid_t>(pid), SIGKILL);
      std::fclose(f);
    }
    if (waitpid(-1, nullptr, 0) < 0 && errno == ECHILD) return;
  }
}

// The copy of the program in a root run's private folder.
const char program_copy[] = "program";

// Without namespaces: the program is this process's child, in a session
// of its own, as the run's user, with the same rule and limits, in home
// (the current folder when empty).
pid_t start_unboxed(const RunOptions& o, const RunUser& user, const std::string& home, int err) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!home.empty() && chdir(home.c_str()) != 0) _exit(127);
    const std::string path = home.empty() ? o.program[0] : std::string("./") + program_copy;
    if (user.caller_is_root && !take_user(user)) {
      char why[sizeof Report::start_error];
      std::snprintf(why, sizeof why, "cannot take the run's user: %s", std::strerror(errno));
      write_all(err, why, sizeof why);
      _exit(127);
    }
    start_program(o, path.c_str(), err, false);
  }
  return pid;
}

// The run's memory cgroup's limit: a little over the memory limit, so that
// a run the kernel ends there is seen over the limit.
double cgroup_limit(double memory_mib) { return memory_mib > 0 ? memory_mib + std::max(8.0, memory_mib / 16) : 0; }

// The stack limit the program will have, MiB (8 if the inherited one is
// unlimited: what the C library assumes then).
double stack_in_force(const RunOptions& o) {
  if (o.stack > 0) return o.stack;
  struct rlimit r {};
  getrlimit(RLIMIT_STACK, &r);
  return r.rlim_cur == RLIM_INFINITY ? 8 : static_cast<double>(r.rlim_cur) / (1024 * 1024);
}

bool root_is_mount_point();

// The watcher in new namespaces: a user namespace too unless the machine
// gives none (or RUN_LIMITED_NO_USER_NAMESPACES=1 says to act as if), when
// only root can make the others.
pid_t clone_watcher(RunUser& user) {
  const char* no_user = std::getenv("RUN_LIMITED_NO_USER_NAMESPACES");
  const long rest = CLONE_NEWNS | CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWIPC | CLONE_NEWUTS | SIGCHLD;
  pid_t pid = -1;
  if (!(no_user && !std::strcmp(no_user, "1")))
    pid = static_cast<pid_t>(syscall(SYS_clone, CLONE_NEWUSER | rest, nullptr, nullptr, nullptr, nullptr));
  if (pid < 0 && user.caller_is_root) {
    user.user_namespace = false;
    if (!root_is_mount_point()) {
      errno = ENOTSUP;
      return -1;
    }
    pid = static_cast<pid_t>(syscall(SYS_clone, rest, nullptr, nullptr, nullptr, nullptr));
  }
  return pid;
}

// Whether / is a mount point, as the box's own root needs (it makes / private
// and pivots away from it); in a chroot it is a folder of another mount.
bool root_is_mount_point() {
  std::FILE* f = std::fopen("/proc/self/mountinfo", "re");
  if (!f) return true;  // no way to tell: the box says what fails
  char line[4096];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT_POINT ...
    char point[4096];
    if (std::sscanf(line, "%*s %*s %*s %*s %4095s", point) == 1 && !std::strcmp(point, "/")) found = true;
  }
  std::fclose(f);
  return found;
}

// A folder of the run's own for a run unboxed as root, in /tmp so that the
// run's uid reaches it by its path too (the caller's folder may be closed
// to it): mode 0700, owned by the run's uid, holding a copy of the program
// that uid can run; "" when it cannot be made.
std::string private_folder(const RunUser& user, const char* program) {
  char name[] = "/tmp/run-limited-home-XXXXXX";
  if (!mkdtemp(name)) return "";
  const std::string copy = std::string(name) + "/" + program_copy;
  const int from = open(program, O_RDONLY | O_CLOEXEC);
  const int to = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0500);
  struct stat st {};
  bool ok = from >= 0 && to >= 0 && fstat(from, &st) == 0;
  for (off_t at = 0; ok && at < st.st_size;) ok = sendfile(to, from, &at, static_cast<size_t>(st.st_size - at)) > 0;
  if (from >= 0) close(from);
  if (to >= 0 && close(to) != 0) ok = false;
  ok = ok && chown(copy.c_str(), user.uid, user.gid) == 0 && chown(name, user.uid, user.gid) == 0;
  if (!ok) {
    const int e = errno;
    unlink(copy.c_str());
    rmdir(name);
    errno = e;
    return "";
  }
  return name;
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

int main(int argc, char** argv) {
  RunOptions o;
  const int parsed = parse(argc, argv, o);
  if (parsed != 0) return parsed == -1 ? 0 : parsed == -2 ? 1
                                                          : parsed;

  // Opened first, so that a result that cannot be written stops us before
  // the program runs; close-on-exec, so that it never reaches the program.
  const int result = open(o.result_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (result < 0) {
    std::fprintf(stderr, "run-limited: cannot write %s: %s\n", o.result_path, std::strerror(errno));
    return 1;
  }
  struct stat st;
  const bool found = stat(o.program[0], &st) == 0;
  if (!found || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "run-limited: cannot run %s: %s\n", o.program[0],
                 found ? "not a file" : std::strerror(errno));
    return 1;
  }
  // Orphans of an unboxed run, or of a namespace killed by the wall-clock
  // limit, come back here to be reaped.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  int go[2], rep[2];
  if (pipe2(go, O_CLOEXEC) != 0 || pipe2(rep, O_CLOEXEC) != 0) {
    std::perror("run-limited: pipe");
    return 1;
  }
  // Who the program runs as: the caller, or a uid and gid of the run's own
  // (no file of the machine's, no other process) when the caller is root.
  RunUser user;
  user.caller_is_root = getuid() == 0;
  if (user.caller_is_root) {
    user.uid = user.gid = run_id_base + static_cast<uid_t>(getpid());
  } else {
    user.uid = getuid();
    user.gid = getgid();
  }
  RunCgroup cgroup(getpid(), cgroup_limit(o.memory));
  o.cgroup_fd = cgroup.ok() ? cgroup.procs_fd() : -1;
  o.stack_mib = stack_in_force(o);
  Streams streams(static_cast<std::uint64_t>(o.fsize * 1024 * 1024));
  if (!streams.ok()) {
    std::perror("run-limited: pipe");
    return 1;
  }
  o.streams = &streams;
  const double started = now();
  bool boxed = true;
  watcher = clone_watcher(user);
  const int clone_errno = errno;
  if (watcher == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(go[1]);
    close(rep[0]);
    watch(o, user, go[0], rep[1]);
  }
  std::string home;
  if (watcher < 0) {
    if (!o.trust_unboxed && !user.caller_is_root) {
      std::fprintf(stderr,
                   "run-limited: cannot box the run (no user namespaces: %s), and an unboxed program would run "
                   "as the caller, with the caller's files, processes and network; %s runs it so anyway\n",
                   clone_errno ? std::strerror(clone_errno) : "RUN_LIMITED_NO_USER_NAMESPACES=1", trust_flag);
      return 1;
    }
    boxed = false;
    o.shared_uid = !user.caller_is_root;
    if (user.caller_is_root && (home = private_folder(user, o.program[0])).empty()) {
      std::fprintf(stderr, "run-limited: cannot make the run's private folder: %s\n", std::strerror(errno));
      return 1;
    }
    if (streams.input_pending()) {
      const int input = sealed_copy(0);
      if (input < 0) {
        std::perror("run-limited: cannot copy the input");
        return 1;
      }
      streams.give_input(input);
    }
    watcher = start_unboxed(o, user, home, rep[1]);
    if (watcher < 0) {
      std::perror("run-limited: fork");
      return 1;
    }
  }
  streams.start();
  close(go[0]);
  close(rep[1]);
  if (boxed && ((user.user_namespace && !map_user(watcher, user)) || !write_all(go[1], "g", 1))) {
    std::fprintf(stderr, "run-limited: cannot map the run's user: %s\n", std::strerror(errno));
    kill(watcher, SIGKILL);
    waitpid(watcher, nullptr, 0);
    return 1;
  }
  struct sigaction sa {};
  sa.sa_handler = on_alarm;
  sigaction(SIGALRM, &sa, nullptr);
  if (o.wall > 0) {
    itimerval t{};
    t.it_value.tv_sec = static_cast<time_t>(o.wall);
    t.it_value.tv_usec = static_cast<suseconds_t>((o.wall - std::floor(o.wall)) * 1e6);
    setitimer(ITIMER_REAL, &t, nullptr);
  }
  int status = 0;
  struct rusage use {};
  bool cpu_out = false;
  long unboxed_peak_kib = 0;
  for (;;) {
    const pid_t w = wait4(watcher, &status, boxed ? 0 : WNOHANG, &use);
    if (w == watcher) break;
    if (w < 0 && errno != EINTR) {
      std::perror("run-limited: wait4");
      return 1;
    }
    if (boxed) continue;
    // Unboxed, the program is this process's child, watched from here with
    // every process of its session.
    SampleScope scope;
    scope.self = getpid();
    scope.session = watcher;
    const Sample s = sample_run(scope);
    if (s.memory_kib > unboxed_peak_kib) unboxed_peak_kib = s.memory_kib;
    const double memory_limit = sampled_memory_limit(o);
    // Under the caller's uid, which has other processes, RLIMIT_NPROC cannot
    // bound the run's: a sample with more than it may have ends it.
    const long tasks = o.processes > 1 ? o.processes : default_tasks;
    if ((!cpu_out && o.cpu > 0 && s.cpu_s >= o.cpu) ||
        (memory_limit > 0 && static_cast<double>(s.memory_kib) > memory_limit * 1024) ||
        (o.shared_uid && s.tasks > tasks)) {
      cpu_out = cpu_out || (o.cpu > 0 && s.cpu_s >= o.cpu);
      kill(-watcher, SIGKILL);
      kill(watcher, SIGKILL);
    }
    nanosleep(&poll_interval, nullptr);
  }
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  const double took = now() - started;
  end_orphans();
  streams.finish();
  if (!home.empty()) nftw(home.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
  Report r;
  if (boxed) {
    const bool reported = read_all(rep[0], &r, sizeof r);
    if (reported && r.box_error[0]) {
      std::fprintf(stderr, "run-limited: cannot build the box: %s\n", r.box_error);
      return 1;
    }
    if (!reported && !wall_out) {
      std::fprintf(stderr, "run-limited: the run's watcher ended without a report (status %d)\n", status);
      return 1;
    }
    if (!reported) {
      struct rusage all {};
      getrusage(RUSAGE_CHILDREN, &all);
      r.cpu_s = seconds(all.ru_utime) + seconds(all.ru_stime);
      r.maxrss_kib = all.ru_maxrss;
    }
  } else {
    r.status = status;
    r.cpu_out = cpu_out;
    // The children the program left count too (reaped here, at the end).
    struct rusage all {};
    getrusage(RUSAGE_CHILDREN, &all);
    r.cpu_s = seconds(all.ru_utime) + seconds(all.ru_stime);
    r.maxrss_kib = all.ru_maxrss;
    r.peak_sum_kib = unboxed_peak_kib;
    if (!read_all(rep[0], r.start_error, sizeof r.start_error)) r.start_error[0] = '\0';
  }
  if (r.start_error[0]) {
    r.start_error[sizeof r.start_error - 1] = '\0';
    std::fprintf(stderr, "run-limited: %s\n", r.start_error);
    return 1;
  }
  // A cgroup charges what the sampling may miss (memory in flight between
  // samples, shared memory of every kind).
  const long memory_kib = std::max({r.maxrss_kib, r.peak_sum_kib, cgroup.peak_kib()});
  std::string kind;
  if (wall_out) kind = "wall";
  else if (r.cpu_out) kind = "cpu-limit";
  else if (WIFSIGNALED(r.status)) kind = "signal " + std::to_string(WTERMSIG(r.status));
  else kind = "exit " + std::to_string(WEXITSTATUS(r.status));
  char line[256];
  const int n = std::snprintf(line, sizeof line, "%s cpu %.3f memory %ld wall %.3f box %s\n", kind.c_str(), r.cpu_s,
                              memory_kib, took, boxed ? "yes" : "no");
  if (!write_all(result, line, static_cast<size_t>(n)) || close(result) != 0) {
    std::fprintf(stderr, "run-limited: cannot write %s\n", o.result_path);
    return 1;
  }
  return 0;
}
