// A memory cgroup of its own for one run, where this process can make one:
// cgroup v2 (the unified hierarchy at /sys/fs/cgroup or
// /sys/fs/cgroup/unified, with the memory controller) or v1
// (/sys/fs/cgroup/memory), below a parent group run-limited/ that is made
// once and kept (the groups of runs killed before they could remove their
// own are removed by the next run).  The group's hard limit charges everything the kernel
// charges to a cgroup: anonymous memory, tmpfs files (the scratch folder),
// SysV and other shared memory, pipe buffers and kernel memory; when the
// program's processes reach it the kernel's OOM killer ends them.  Only the
// program's processes join it (through a descriptor on its cgroup.procs,
// opened here, written by the program itself just before it starts), so the
// OOM killer never picks the run's watcher.  Costs a mkdir, a few writes and
// an rmdir per run.  Verified by tests/judge's hostile solutions (touching
// 3 GiB, SysV shared memory, scratch files) as root.
#pragma once

#include <string>

#include <sys/types.h>

class RunCgroup {
 public:
  // Makes the group run-OWNER (the pid of the run-limited it is for) with
  // a hard limit of limit_mib; ok() tells whether it could (not root, no
  // memory controller: the caller falls back).
  RunCgroup(pid_t owner, double limit_mib);
  ~RunCgroup();
  RunCgroup(const RunCgroup&) = delete;
  RunCgroup& operator=(const RunCgroup&) = delete;

  bool ok() const { return procs_fd_ >= 0; }
  // A descriptor on the group's cgroup.procs, close-on-exec; "0" written to
  // it moves the writer there.
  int procs_fd() const { return procs_fd_; }
  // The group's peak charge so far, KiB (0 if unknown).
  long peak_kib() const;

 private:
  bool make_run_group(const std::string& parent, const std::string& name);
  std::string dir_;
  int version_ = 0;
  int procs_fd_ = -1;
};
