// run-limited: runs one program under a processor-time and memory limit and
// reports what it used, for judge.
//
//   run-limited [options] RESULT_FILE PROGRAM [ARG...]
//
// The program inherits standard input, output and error.  It runs in a
// child forked from this small process (not from judge's Python, whose own
// resident memory the kernel would count into the child's peak), with
// RLIMIT_CPU set to the whole seconds of the time limit plus one, optionally
// RLIMIT_AS, RLIMIT_STACK and RLIMIT_FSIZE, in a process group of its own that is killed
// when the wall-clock guard runs out.  RESULT_FILE gets one line:
//   exit CODE | signal NUMBER | wall, then cpu SECONDS maxrss KIB wall SECONDS
// Exit status 0 when the program ran (whatever it did), 1 when it could not
// be started or the result not written, 2 on a usage error.
#include <csignal>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const char usage_text[] =
    "usage: run-limited [--cpu SECONDS] [--wall SECONDS] [--as MIB] [--stack MIB] [--fsize MIB]\n"
    "                   RESULT_FILE PROGRAM [ARG...]\n";

const char help_text[] =
    "\n"
    "Runs PROGRAM with the given limits and writes what it used to RESULT_FILE:\n"
    "'exit CODE', 'signal NUMBER' or 'wall' (killed by the wall-clock guard),\n"
    "then 'cpu SECONDS maxrss KIB wall SECONDS'.\n"
    "\n"
    "  --cpu SECONDS   processor time limit; RLIMIT_CPU is set to its whole\n"
    "                  seconds plus one (the caller compares the time used)\n"
    "  --wall SECONDS  kill the program after this much real time (default:\n"
    "                  twice the cpu limit plus one second; 0 for none)\n"
    "  --as MIB        RLIMIT_AS, the address-space limit (default: none)\n"
    "  --stack MIB     RLIMIT_STACK (default: as inherited)\n"
    "  --fsize MIB     RLIMIT_FSIZE, the largest file the program may write, its\n"
    "                  output included (default: none)\n"
    "  -h, --help      print this help\n"
    "\n"
    "Example:\n"
    "  run-limited --cpu 2 --as 256 res treap_walk < 01.in > out; cat res\n";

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
pid_t child = 0;

void on_alarm(int) {
  wall_out = 1;
  if (child > 0) kill(-child, SIGKILL);
}

// The soft limit value, the hard one headroom above it (where the hard limit
// inherited allows).
void set_limit(int resource, rlim_t value, rlim_t headroom = 0) {
  struct rlimit r;
  getrlimit(resource, &r);
  if (r.rlim_max != RLIM_INFINITY && value > r.rlim_max) value = r.rlim_max;
  r.rlim_cur = value;
  if (r.rlim_max == RLIM_INFINITY || r.rlim_max < value + headroom) r.rlim_max = value + headroom;
  setrlimit(resource, &r);
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  double cpu = 0, wall = -1, as = 0, stack = 0, fsize = 0;
  int a = 1;
  for (; a < argc && argv[a][0] == '-'; a += 2) {
    const std::string opt = argv[a];
    if (is_help(argv[a])) return print_help("run-limited", usage_text, help_text);
    if (a + 1 >= argc) return usage_error("run-limited", (opt + " wants a value").c_str(), usage_text);
    if (opt == "--cpu") cpu = number(argv[a + 1], "--cpu");
    else if (opt == "--wall") wall = number(argv[a + 1], "--wall");
    else if (opt == "--as") as = number(argv[a + 1], "--as");
    else if (opt == "--stack") stack = number(argv[a + 1], "--stack");
    else if (opt == "--fsize") fsize = number(argv[a + 1], "--fsize");
    else
      return usage_error("run-limited", ("unknown option " + opt).c_str(), usage_text);
  }
  if (argc - a < 2) return usage_error("run-limited", "want RESULT_FILE and PROGRAM", usage_text);
  const char* result_path = argv[a];
  char** program = argv + a + 1;
  if (wall < 0) wall = cpu > 0 ? 2 * cpu + 1 : 0;

  // Opened first, so that a result that cannot be written stops us before
  // the program runs.
  std::FILE* result = std::fopen(result_path, "w");
  if (!result) {
    std::fprintf(stderr, "run-limited: cannot write %s: %s\n", result_path, std::strerror(errno));
    return 1;
  }
  // Closed on exec: the parent reads nothing from it unless exec failed.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    std::perror("run-limited: pipe");
    return 1;
  }
  const double started = now();
  child = fork();
  if (child < 0) {
    std::perror("run-limited: fork");
    return 1;
  }
  if (child == 0) {
    setpgid(0, 0);
    close(ready[0]);
    // SIGXCPU at the soft limit, SIGKILL a second later: a program stopped for
    // its time is told apart from one killed otherwise, even where the time
    // the kernel reports falls short of the limit it enforced.
    if (cpu > 0) set_limit(RLIMIT_CPU, static_cast<rlim_t>(std::floor(cpu)) + 1, 1);
    if (as > 0) set_limit(RLIMIT_AS, static_cast<rlim_t>(as * 1024 * 1024));
    if (stack > 0) set_limit(RLIMIT_STACK, static_cast<rlim_t>(stack * 1024 * 1024));
    if (fsize > 0) set_limit(RLIMIT_FSIZE, static_cast<rlim_t>(fsize * 1024 * 1024));
    execvp(program[0], program);
    // Tell the parent that nothing ran: the error number on the pipe.
    const int e = errno;
    if (write(ready[1], &e, sizeof e) < 0) _exit(127);
    _exit(127);
  }
  close(ready[1]);
  setpgid(child, child);
  struct sigaction sa {};
  sa.sa_handler = on_alarm;
  sigaction(SIGALRM, &sa, nullptr);
  if (wall > 0) {
    itimerval t{};
    t.it_value.tv_sec = static_cast<time_t>(wall);
    t.it_value.tv_usec = static_cast<suseconds_t>((wall - std::floor(wall)) * 1e6);
    setitimer(ITIMER_REAL, &t, nullptr);
  }
  int status = 0;
  struct rusage use {};
  while (wait4(child, &status, 0, &use) < 0)
    if (errno != EINTR) {
      std::perror("run-limited: wait4");
      return 1;
    }
  const double took = now() - started;
  int exec_errno = 0;
  if (read(ready[0], &exec_errno, sizeof exec_errno) == static_cast<ssize_t>(sizeof exec_errno)) {
    std::fprintf(stderr, "run-limited: cannot run %s: %s\n", program[0], std::strerror(exec_errno));
    return 1;
  }
  const double used = seconds(use.ru_utime) + seconds(use.ru_stime);
  if (wall_out)
    std::fprintf(result, "wall");
  else if (WIFSIGNALED(status))
    std::fprintf(result, "signal %d", WTERMSIG(status));
  else
    std::fprintf(result, "exit %d", WEXITSTATUS(status));
  std::fprintf(result, " cpu %.3f maxrss %ld wall %.3f\n", used, use.ru_maxrss, took);
  if (std::fclose(result) != 0) {
    std::fprintf(stderr, "run-limited: cannot write %s\n", result_path);
    return 1;
  }
  return 0;
}
