#include "cgroup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool write_file(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool has_word(const std::string& text, const std::string& word) {
  std::istringstream s(text);
  std::string w;
  while (s >> w)
    if (w == word) return true;
  return false;
}

// The root of a v2 hierarchy with the memory controller, or "".
std::string unified_root() {
  for (const char* root : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"})
    if (has_word(read_file(std::string(root) + "/cgroup.controllers"), "memory")) return root;
  return "";
}

bool make_dir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

// Removes the groups of runs whose run-limited was killed before it could
// (run-PID, PID gone); a group with a process in it stays.
void sweep(const std::string& parent) {
  DIR* d = opendir(parent.c_str());
  if (!d) return;
  while (const dirent* e = readdir(d)) {
    int pid = 0;
    char rest = 0;
    if (std::sscanf(e->d_name, "run-%d%c", &pid, &rest) != 1 || pid <= 0) continue;
    if (kill(pid, 0) != 0 && errno == ESRCH) rmdir((parent + "/" + e->d_name).c_str());
  }
  closedir(d);
}

}  // namespace

RunCgroup::RunCgroup(pid_t owner, double limit_mib) {
  const std::string name = "run-" + std::to_string(owner);
  if (limit_mib <= 0 || geteuid() != 0) return;
  const auto bytes = std::to_string(static_cast<long long>(limit_mib * 1024 * 1024));
  const std::string v2 = unified_root();
  if (!v2.empty()) {
    // The parent passes the memory controller down to the runs' groups.
    write_file(v2 + "/cgroup.subtree_control", "+memory");
    const std::string parent = v2 + "/run-limited";
    if (!make_dir(parent) || !write_file(parent + "/cgroup.subtree_control", "+memory")) return;
    if (!make_run_group(parent, name)) return;
    version_ = 2;
    write_file(dir_ + "/memory.swap.max", "0");
    write_file(dir_ + "/memory.oom.group", "1");
    if (!write_file(dir_ + "/memory.max", bytes)) return;
  } else {
    const std::string parent = "/sys/fs/cgroup/memory/run-limited";
    if (access("/sys/fs/cgroup/memory/memory.limit_in_bytes", F_OK) != 0 || !make_dir(parent)) return;
    if (!make_run_group(parent, name)) return;
    version_ = 1;
    if (!write_file(dir_ + "/memory.limit_in_bytes", bytes)) return;
    // No swap either, where swap is accounted.
    write_file(dir_ + "/memory.memsw.limit_in_bytes", bytes);
  }
  procs_fd_ = open((dir_ + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
}

// The run's own group below parent, the groups of ended runs removed first.
bool RunCgroup::make_run_group(const std::string& parent, const std::string& name) {
  sweep(parent);
  dir_ = parent + "/" + name;
  if (mkdir(dir_.c_str(), 0755) == 0) return true;
  dir_.clear();
  return false;
}

RunCgroup::~RunCgroup() {
  if (procs_fd_ >= 0) close(procs_fd_);
  // Empty once every process of the run has ended; its charges (the scratch
  // files of a box that is still going away) pass to the parent.
  if (!dir_.empty())
    for (int i = 0; i < 100 && rmdir(dir_.c_str()) != 0 && errno == EBUSY; i++) usleep(2000);
}

long RunCgroup::peak_kib() const {
  if (!ok()) return 0;
  const std::string f = version_ == 2 ? "/memory.peak" : "/memory.max_usage_in_bytes";
  return static_cast<long>(std::atoll(read_file(dir_ + f).c_str()) / 1024);
}
