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

// Fields 6 (session), 14 and 15 (utime stime) and 16 and 17 (cutime
// cstime) of /proc/PID/stat, after the command name, which may hold
// anything.
bool read_stat(const char* pid, long& session, long& own_ticks, long& child_ticks) {
  char path[300];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1024];
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  char* p = std::strrchr(buf, ')');
  if (!p) return false;
  p++;
  own_ticks = child_ticks = 0;
  // Field 3 (the state) comes right after the name.
  for (int field = 3; field <= 17; field++) {
    while (*p == ' ') p++;
    if (!*p) return false;
    char* end = p;
    const long v = std::strtol(p, &end, 10);
    if (field == 6) session = v;
    if (field == 14 || field == 15) own_ticks += v;
    if (field == 16 || field == 17) child_ticks += v;
    p = end;
    while (*p && *p != ' ') p++;
  }
  return true;
}

// VmRSS and RssShmem of one reading of a /proc/PID/status, in KiB; false if
// it has no VmRSS line (a process being reaped).
bool resident_kib(const char* path, long& resident, long& shared) {
  std::FILE* f = std::fopen(path, "re");
  if (!f) return false;
  char line[256];
  bool found = false;
  while (std::fgets(line, sizeof line, f)) {
    if (!std::strncmp(line, "VmRSS:", 6)) {
      resident = std::atol(line + 6);
      found = true;
    } else if (!std::strncmp(line, "RssShmem:", 9)) {
      shared = std::atol(line + 9);
    }
  }
  std::fclose(f);
  return found;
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

}  // namespace

double cpu_seconds(pid_t pid) {
  clockid_t c;
  timespec t;
  if (clock_getcpuclockid(pid, &c) == 0 && clock_gettime(c, &t) == 0)
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  return 0;
}

Sample sample_run(pid_t self, const char* scratch, pid_t session) {
  static const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  Sample s;
  DIR* d = opendir("/proc");
  if (!d) return s;
  while (const dirent* e = readdir(d)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (*end || pid <= 0 || pid == self) continue;
    long sid = 0, own = 0, children = 0;
    if (!read_stat(e->d_name, sid, own, children)) continue;
    if (session > 0 && sid != session) continue;
    // The CPU clock is exact; the ticks of stat stand in if it cannot be read.
    const double exact = cpu_seconds(static_cast<pid_t>(pid));
    s.cpu_s += (exact > 0 ? exact : static_cast<double>(own) / tick) + static_cast<double>(children) / tick;
    // Shared memory (tmpfs files mapped, SysV segments) is counted once,
    // below, not in each process that maps it: what stays is the resident
    // memory of status's one reading less its RssShmem.  A process whose
    // status has no VmRSS (or is gone) is being reaped and counts nothing:
    // stat's rss, read a moment before, holds its shared pages too, which
    // the scratch folder's size below counts again.
    char status[300];
    std::snprintf(status, sizeof status, "/proc/%s/status", e->d_name);
    long resident = 0, shared = 0;
    if (resident_kib(status, resident, shared)) s.memory_kib += resident > shared ? resident - shared : 0;
    s.processes++;
  }
  closedir(d);
  if (session == 0) s.memory_kib += sysv_shm_kib();
  struct statvfs v;
  if (scratch && statvfs(scratch, &v) == 0)
    s.memory_kib += static_cast<long>((v.f_blocks - v.f_bfree) * v.f_frsize / 1024);
  return s;
}
