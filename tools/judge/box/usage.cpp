#include "usage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

namespace {

// Reads a small /proc file whole into buf; false if it cannot be read.
bool read_proc(const char* path, char* buf, size_t size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = read(fd, buf, size - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  return true;
}

// Fields 6 (session), 16 and 17 (cutime cstime) and 20 (threads) of
// /proc/PID/stat, after the command name, which may hold anything.
bool read_stat(const char* pid, long& session, long& child_ticks, long& threads) {
  char path[300], buf[1024];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  if (!read_proc(path, buf, sizeof buf)) return false;
  char* p = std::strrchr(buf, ')');
  if (!p) return false;
  p++;
  child_ticks = 0;
  // Field 3 (the state) comes right after the name.
  for (int field = 3; field <= 20; field++) {
    while (*p == ' ') p++;
    if (!*p) return false;
    char* end = p;
    const long v = std::strtol(p, &end, 10);
    if (field == 6) session = v;
    if (field == 16 || field == 17) child_ticks += v;
    if (field == 20) threads = v;
    p = end;
    while (*p && *p != ' ') p++;
  }
  return true;
}

// Resident pages less file-backed and shared ones (fields 2 and 3 of a
// statm) at path, in KiB; 0 for a task without memory of its own (an
// ended first thread, a process being reaped).
long private_kib(const char* path) {
  char buf[256];
  if (!read_proc(path, buf, sizeof buf)) return 0;
  long size = 0, resident = 0, shared = 0;
  if (std::sscanf(buf, "%ld %ld %ld", &size, &resident, &shared) != 3) return 0;
  static const long page_kib = sysconf(_SC_PAGESIZE) / 1024;
  return resident > shared ? (resident - shared) * page_kib : 0;
}

// A process's private resident memory: its statm, or, when its first
// thread has ended (whose statm is empty while the others run on), a live
// thread's.
long process_kib(const char* pid) {
  char path[300];
  std::snprintf(path, sizeof path, "/proc/%s/statm", pid);
  const long kib = private_kib(path);
  if (kib > 0) return kib;
  std::snprintf(path, sizeof path, "/proc/%s/task", pid);
  DIR* d = opendir(path);
  if (!d) return 0;
  long found = 0;
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' || !std::strcmp(e->d_name, pid)) continue;
    std::snprintf(path, sizeof path, "/proc/%s/task/%s/statm", pid, e->d_name);
    if ((found = private_kib(path)) > 0) break;
  }
  closedir(d);
  return found;
}

// The size of every shared mapping of /dev/zero (shared memory its statm
// leaves out, and which MADV_DONTNEED can drop from the page tables while
// keeping it) in /proc/PID/maps, in KiB: an unboxed run has the machine's
// /dev/zero.
long zero_mappings_kib(const char* pid) {
  char path[300];
  std::snprintf(path, sizeof path, "/proc/%s/maps", pid);
  std::FILE* f = std::fopen(path, "re");
  if (!f) return 0;
  char line[4096];
  long long total = 0;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long from = 0, to = 0;
    char perms[8] = "";
    if (std::strstr(line, " /dev/zero (deleted)\n") &&
        std::sscanf(line, "%llx-%llx %7s", &from, &to, perms) == 3 && perms[3] == 's')
      total += static_cast<long long>(to - from);
  }
  std::fclose(f);
  return static_cast<long>(total / 1024);
}

// The resident bytes of the IPC namespace's SysV shared memory segments
// (column 15 of /proc/sysvipc/shm), in KiB.
long sysv_shm_kib() {
  std::FILE* f = std::fopen("/proc/sysvipc/shm", "re");
  if (!f) return 0;
  char line[512];
  long long total = 0;
  if (std::fgets(line, sizeof line, f))
    while (std::fgets(line, sizeof line, f)) {
      char* p = line;
      for (int col = 1; col < 15 && p; col++) {
        while (*p == ' ') p++;
        p = std::strchr(p, ' ');
      }
      if (p) total += std::atoll(p);
    }
  std::fclose(f);
  return static_cast<long>(total / 1024);
}

// Adds one process to s; false if it is not the run's (another session)
// or is gone.
bool add_process(Sample& s, const char* pid, const SampleScope& scope) {
  static const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  long session = 0, children = 0, threads = 1;
  // A run without processes of its own has no reaped children to count and
  // no other session to tell apart.
  if (!scope.only && !read_stat(pid, session, children, threads)) return false;
  if (scope.session > 0 && session != scope.session) return false;
  timespec t{};
  const double own = !scope.only ? cpu_seconds(static_cast<pid_t>(std::atol(pid)))
                     : clock_gettime(scope.only_clock, &t) == 0
                         ? static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9
                         : 0;
  s.cpu_s += own + static_cast<double>(children) / tick;
  s.memory_kib += process_kib(pid);
  if (scope.session > 0) s.memory_kib += zero_mappings_kib(pid);
  s.processes++;
  s.tasks += static_cast<int>(threads);
  return true;
}

}  // namespace

double cpu_seconds(pid_t pid) {
  clockid_t c;
  timespec t;
  if (clock_getcpuclockid(pid, &c) == 0 && clock_gettime(c, &t) == 0)
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  return 0;
}

Sample sample_run(const SampleScope& scope) {
  Sample s;
  if (scope.only > 0) {
    char pid[24];
    std::snprintf(pid, sizeof pid, "%d", static_cast<int>(scope.only));
    add_process(s, pid, scope);
  } else if (DIR* d = opendir("/proc")) {
    while (const dirent* e = readdir(d)) {
      char* end = nullptr;
      const long pid = std::strtol(e->d_name, &end, 10);
      if (*end || pid <= 0 || pid == scope.self) continue;
      add_process(s, e->d_name, scope);
    }
    closedir(d);
  }
  if (scope.session == 0 && scope.sysv_shm) s.memory_kib += sysv_shm_kib();
  struct statvfs v;
  if (scope.scratch && statvfs(scope.scratch, &v) == 0)
    s.memory_kib += static_cast<long>((v.f_blocks - v.f_bfree) * v.f_frsize / 1024);
  return s;
}
