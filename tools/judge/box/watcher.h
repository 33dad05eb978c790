// The run's side of the box: the watcher, first process of the run's PID
// namespace, which builds the box (box.h), starts the program under the
// process rule (process_rule.h) and the limits, samples what the run uses
// (usage.h), ends it at the time limit (and, where no cgroup enforces
// memory, at the memory limit) and kills every process of the namespace
// when the program ends; its own command line wiped and its process closed
// to the program; and the program's start itself (its session, cgroup,
// standard streams, limits), which an unboxed run uses alone.  Costs a
// sample of /proc every 5 ms while the program runs where memory is
// sampled, and where it is not (a cgroup enforces it) a sample only as
// often as the processor-time limit needs.  Verified by tests/judge's
// hostile solutions.
#pragma once

#include <string>
#include <vector>

#include <sys/time.h>
#include <sys/types.h>
#include <time.h>

class Streams;

// Threads (and no processes) a run may have unless --processes says more.
constexpr long default_tasks = 16;

struct RunOptions {
  double cpu = 0, wall = -1, as = 0, data = 0, stack = 0, fsize = 0, scratch = 64, memory = 0;
  long processes = 1, files = 64;
  bool trust_unboxed = false;
  bool shared_uid = false;  // unboxed as an ordinary caller: no
                            // RLIMIT_NPROC (the uid has others)
  std::vector<std::string> hidden;
  std::vector<std::string> shown;
  const char* result_path = nullptr;
  char** program = nullptr;
  std::vector<std::string> args;  // the program's arguments, copied
  char* arg_begin = nullptr;      // our own argv's memory, wiped in
  char* arg_end = nullptr;        // the box (/proc/1/cmdline)
  // Set up by run-limited before the run starts.
  Streams* streams = nullptr;  // the program's 0, 1 and 2
  int cgroup_fd = -1;          // the run's memory cgroup, or -1
  double stack_mib = 0;        // the stack limit in force
};

// Who the program runs as: the caller, or (the caller root) a uid and gid
// of the run's own, in the run's user namespace if there is one.
struct RunUser {
  bool caller_is_root = false;
  bool user_namespace = true;  // the box has a user namespace of its own
  uid_t uid = 65534;
  gid_t gid = 65534;
};

// What the watcher reports to run-limited, on a pipe.
struct Report {
  int status = 0;   // of the program, as from wait
  int cpu_out = 0;  // ended at the processor-time limit
  double cpu_s = 0;
  long maxrss_kib = 0, peak_sum_kib = 0;
  int shm_bounded = 0;         // SysV shared memory bounded in the run's IPC namespace
  char start_error[200] = "";  // why the program did not start, if it did not
  char box_error[200] = "";    // why the box could not be built
};

constexpr double poll_seconds = 0.005;
const timespec poll_interval{0, static_cast<long>(poll_seconds * 1e9)};

// Takes the run's user: no supplementary groups for a root caller (an
// ordinary caller's cannot be dropped in a user namespace, and are the
// caller's own anyway).
bool take_user(const RunUser& user);

// From the fork to execve: a session of its own, the run's cgroup, nothing
// open but the pipes of Streams as fds 0 to 2 and `err` (close-on-exec:
// what kept the program from starting), the process rule, the limits, a
// clean environment.
[[noreturn]] void start_program(const RunOptions& o, const char* path, int err, bool shm_allowed);

// The watcher's sampling limit on memory: the memory limit where no cgroup
// enforces it (0: none).
double sampled_memory_limit(const RunOptions& o);

// The watcher: `go` tells it that its user namespace is mapped, `out` takes
// its Report.
[[noreturn]] void watch(const RunOptions& o, const RunUser& user, int go, int out);
