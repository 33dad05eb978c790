// What the processes of one run use while it runs, sampled from /proc by
// the run's first process (the init of its PID namespace, which sees
// nothing else there): processor time of every live process (its CPU
// clock, to the nanosecond) and of the children each has reaped
// (/proc/PID/stat cutime, cstime, in clock ticks), their private resident
// memory summed (/proc/PID/statm: resident less the file and shared pages
// it maps: the system's files are the machine's, shared memory is counted
// below, once), the IPC namespace's SysV shared memory and the blocks used
// in the run's scratch file system (files count as memory, once, mapped or
// not), and for an unboxed run, which has the machine's /dev/zero, the full
// size of its shared mappings of it.  A process whose first thread has ended (pthread_exit) shows no
// memory of its own: a live thread's statm stands in.  A sample costs a
// read of /proc/PID/statm and a CPU clock per process, plus /proc/PID/stat
// where processes are allowed; a run that may not create processes has
// one, its program, and is sampled without a listing of /proc (how often:
// watcher.h).  The exact
// figures once the run has ended come from the kernel's accounting of
// reaped children (getrusage); this sampling is what enforces the time
// limit over all processes and adds up memory.  Verified by tests/judge's
// hostile solutions (children that spin, that hold memory at once, files
// in the scratch folder, a first thread gone with a worker holding memory).
#pragma once

#include <sys/types.h>
#include <time.h>

struct Sample {
  double cpu_s = 0;     // live processes, their reaped children
  long memory_kib = 0;  // resident memory of live processes plus scratch files
  int processes = 0;
  int tasks = 0;  // threads of the live processes
};

// The processor time of one process so far, all its threads, to the
// nanosecond (its CPU clock); 0 when it cannot be read.
double cpu_seconds(pid_t pid);

// What to sample: every process of /proc other than `self` (only those of
// session `session` when it is not 0: an unboxed run, which shares /proc
// and the IPC namespace with the machine), or the one process `only` when
// it is not 0 (a run that may not create processes); `scratch` is the path
// of the run's scratch file system (nullptr: none).
struct SampleScope {
  pid_t self = 0, session = 0, only = 0;
  clockid_t only_clock = 0;  // only's CPU clock (clock_getcpuclockid)
  const char* scratch = nullptr;
  bool sysv_shm = true;  // count the IPC namespace's SysV shared memory
};

Sample sample_run(const SampleScope& scope);
