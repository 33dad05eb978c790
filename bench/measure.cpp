// Times whole processes side by side.
//
//   measure RUNS INPUT PROGRAM...
//
// Runs every PROGRAM RUNS times with INPUT on standard input and standard
// output discarded, round-robin (one run of each program per round, so that
// a change in the machine's load touches all of them alike).  Prints one line
// per program:
//   PROGRAM median_wall_seconds min_wall_seconds median_cpu_seconds peak_rss_kib status
// The processor time of a run is its user plus system time, and the peak the
// largest resident set of any run (both from the child's rusage); status is "ok" when every run exited 0, else the first failure.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"

extern char** environ;

namespace {

const char usage_text[] = "usage: measure RUNS INPUT PROGRAM...\n";

const char help_text[] =
    "\n"
    "Runs every PROGRAM RUNS times with the file INPUT on standard input and\n"
    "standard output discarded, one run of each program per round, and prints\n"
    "one line per program:\n"
    "  PROGRAM median_wall_seconds min_wall_seconds median_cpu_seconds peak_rss_kib status\n"
    "the processor time of a run is its user plus system time; status is \"ok\" when every run exited 0, else the first failure.\n"
    "\n"
    "  RUNS          runs of each program, at least 1\n"
    "  INPUT         the test every program reads\n"
    "  PROGRAM       the path of a program to time\n"
    "  -h, --help    print this help and exit\n"
    "\n"
    "Exit status: 0 measured, 1 standard output lost, 2 usage error.\n"
    "\n"
    "Example:\n"
    "  measure 5 test.in bin/treap_walk bin/sets_walk\n";

struct sample {
  double wall;
  double cpu;
  long rss_kib;
  std::string status;
};

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double seconds(const timeval& tv) { return tv.tv_sec + tv.tv_usec * 1e-6; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

sample run_once(const char* program, const char* input) {
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  double start = now();
  pid_t pid;
  if (posix_spawn(&pid, program, &io, nullptr, argv, environ) != 0) {
    posix_spawn_file_actions_destroy(&io);
    return {0, 0, 0, "cannot start"};
  }
  int raw = 0;
  rusage usage{};
  wait4(pid, &raw, 0, &usage);
  double wall = now() - start;
  posix_spawn_file_actions_destroy(&io);
  std::string status = "ok";
  if (WIFSIGNALED(raw))
    status = "signal " + std::to_string(WTERMSIG(raw));
  else if (WEXITSTATUS(raw) != 0)
    status = "exit " + std::to_string(WEXITSTATUS(raw));
  return {wall, seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss, status};
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (is_help(argv[i])) return print_help("measure", usage_text, help_text);
  if (argc >= 2 && argv[1][0] == '-') return usage_error("measure", "unknown option", usage_text);
  if (argc < 4) return usage_error("measure", "expected RUNS INPUT PROGRAM...", usage_text);
  std::uint64_t runs_read = 0;
  if (!parse_decimal(argv[1], 1000000, runs_read) || runs_read < 1) return usage_error("measure", "RUNS must be a number from 1 to 1000000", usage_text);
  int runs = static_cast<int>(runs_read);
  const char* input = argv[2];
  if (access(input, R_OK) != 0) return usage_error("measure", "INPUT is not a readable file", usage_text);
  for (int p = 3; p < argc; p++)
    if (access(argv[p], X_OK) != 0)
      return usage_error("measure", (std::string(argv[p]) + " is not an executable file").c_str(), usage_text);
  int programs = argc - 3;
  std::vector<std::vector<sample>> samples(programs);
  for (int round = 0; round < runs; round++)
    for (int p = 0; p < programs; p++) samples[p].push_back(run_once(argv[3 + p], input));
  for (int p = 0; p < programs; p++) {
    std::vector<double> walls, cpus;
    long peak = 0;
    std::string status = "ok";
    for (const sample& s : samples[p]) {
      walls.push_back(s.wall);
      cpus.push_back(s.cpu);
      peak = std::max(peak, s.rss_kib);
      if (status == "ok" && s.status != "ok") status = s.status;
    }
    std::printf("%s %.4f %.4f %.4f %ld %s\n", argv[3 + p], median(walls),
                *std::min_element(walls.begin(), walls.end()), median(cpus), peak, status.c_str());
  }
  return finish_output("measure", 1);
}
