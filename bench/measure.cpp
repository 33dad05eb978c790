// Times whole processes side by side.
//
//   measure RUNS INPUT PROGRAM...
//
// Runs every PROGRAM RUNS times with INPUT on standard input and standard
// output discarded, round-robin (one run of each program per round, so that
// a change in the machine's load touches all of them alike).  Prints one line
// per program:
//   PROGRAM median_wall_seconds min_wall_seconds peak_rss_kib status
// The peak is the largest resident set of any run (getrusage of the child);
// status is "ok" when every run exited 0, else the first failure.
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

extern char** environ;

namespace {

struct sample {
  double wall;
  long rss_kib;
  std::string status;
};

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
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
    return {0, 0, "cannot start"};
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
  return {wall, usage.ru_maxrss, status};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: measure RUNS INPUT PROGRAM...\n");
    return 2;
  }
  int runs = std::atoi(argv[1]);
  const char* input = argv[2];
  int programs = argc - 3;
  std::vector<std::vector<sample>> samples(programs);
  for (int round = 0; round < runs; round++)
    for (int p = 0; p < programs; p++) samples[p].push_back(run_once(argv[3 + p], input));
  for (int p = 0; p < programs; p++) {
    std::vector<double> walls;
    long peak = 0;
    std::string status = "ok";
    for (const sample& s : samples[p]) {
      walls.push_back(s.wall);
      peak = std::max(peak, s.rss_kib);
      if (status == "ok" && s.status != "ok") status = s.status;
    }
    std::sort(walls.begin(), walls.end());
    double median = walls.size() % 2 ? walls[walls.size() / 2]
                                     : (walls[walls.size() / 2 - 1] + walls[walls.size() / 2]) / 2;
    std::printf("%s %.4f %.4f %ld %s\n", argv[3 + p], median, walls.front(), peak, status.c_str());
  }
  return 0;
}
