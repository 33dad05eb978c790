// What the processes of one run use while it runs, sampled from /proc by
// the run's first process (the init of its PID namespace, which sees
// nothing else there): processor time of every live process (its CPU
// clock, to the nanosecond) and of the children each has reaped
// (/proc/PID/stat cutime, cstime, in clock ticks), their resident memory
// summed (rss less the shared memory it maps), the IPC namespace's SysV
// shared memory and the blocks used in the run's scratch file system (files
// count as memory, once, mapped or not).  A sample costs a
// read of /proc/PID/stat per process: the run holds one process unless
// processes are allowed.  The exact figures once the run has ended come from
// the kernel's accounting of reaped children (getrusage); this sampling is
// what enforces the time limit over all processes and adds up memory.
// Verified by tests/judge's hostile solutions (children that spin, that
// hold memory at once, files in the scratch folder).
#pragma once

#include <sys/types.h>

struct Sample {
  double cpu_s = 0;        // live processes, their reaped children
  long memory_kib = 0;     // resident memory of live processes plus scratch files
  int processes = 0;
};

// The processor time of one process so far, all its threads, to the
// nanosecond (its CPU clock); 0 when it cannot be read.
double cpu_seconds(pid_t pid);

// Samples every process of /proc other than `self` (only those of session
// `session` when it is not 0: an unboxed run, which shares /proc and the
// IPC namespace with the machine); `scratch` is the path of the run's
// scratch file system (nullptr: none).
Sample sample_run(pid_t self, const char* scratch, pid_t session = 0);
