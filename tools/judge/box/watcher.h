// The run's side of the box: the watcher, first process of the run's PID
// namespace, which builds the box (box.h), starts the program under the
// process rule (process_rule.h) and the limits, samples what the run uses
// (usage.h), ends it at the time limit and kills every process of the
// namespace when the program ends; and the program's start itself, which
// an unboxed run uses alone.  Costs a sample of /proc every 5 ms while the
// program runs.  Verified by tests/judge's hostile solutions.
#pragma once

#include <string>
#include <vector>

#include <sys/time.h>
#include <sys/types.h>
#include <time.h>

struct RunOptions {
  double cpu = 0, wall = -1, as = 0, data = 0, stack = 0, fsize = 0, scratch = 64;
  long processes = 1;
  std::vector<std::string> hidden;
  const char* result_path = nullptr;
  char** program = nullptr;
};

// Who the program runs as.
struct RunUser {
  bool caller_is_root = false;
  uid_t uid = 65534;
  gid_t gid = 65534;
};

// What the watcher reports to run-limited, on a pipe.
struct Report {
  int status = 0;              // of the program, as from wait
  int cpu_out = 0;             // ended at the processor-time limit
  double cpu_s = 0;
  long maxrss_kib = 0, peak_sum_kib = 0;
  char start_error[200] = "";  // why the program did not start, if it did not
  char box_error[200] = "";    // why the box could not be built
};

constexpr double poll_seconds = 0.005;
const timespec poll_interval{0, static_cast<long>(poll_seconds * 1e9)};

bool write_all(int fd, const void* data, size_t n);
bool read_all(int fd, void* data, size_t n);
double seconds(const timeval& t);

// From the fork to execve: nothing open but fds 0 to 2 and `err`
// (close-on-exec: what kept the program from starting), the process rule,
// the limits, a clean environment.
[[noreturn]] void start_program(const RunOptions& o, const char* path, int err);

// The watcher: `go` tells it that its user namespace is mapped, `out` takes
// its Report.
[[noreturn]] void watch(const RunOptions& o, const RunUser& user, int go, int out);
