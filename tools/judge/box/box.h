// The file system a judged program sees, built by the first process of its
// run inside new mount, PID, network, IPC and UTS namespaces (and a user
// namespace where the machine gives one), under a host name of its own: a read-only root of its own holding
// the system folders (/usr and the /bin, /lib... links or read-only copies of
// them), a copy of the program read-only at /prog/NAME, a /proc of the run's PID
// namespace, a /dev of null, full, random, urandom and (unless told not
// to, where memory is sampled) zero, and an empty
// scratch file system /tmp of a given size, the working folder; and any
// folder the caller names to be shown read-only at its own path (a language
// runtime's configuration under /etc, say).  Nothing else
// of the caller's file system (the tests, the answers, the tools) is there; a
// hidden path that would be (below /usr, say) is covered by an empty file
// system.  Where run-limited's standard input is a regular file no pipe
// may hold, a copy of it beside the program's, which the program gets as
// its input (input_copy.h).  Costs a handful of mounts and a copy of the
// program (and of such an input) per run, on huge pages where tmpfs has
// them.
// Verified by tests/judge's hostile solutions (reading the answer through
// /proc/self/fd/0, writing beside the test, replacing check).
#pragma once

#include <string>
#include <vector>

struct BoxPlan {
  int program_fd = -1;              // the program, opened for reading
  int input_fd = -1;                // a regular file to copy beside it as the
                                    // program's input (-1: none)
  std::string program_name;         // its name under /prog
  std::vector<std::string> hidden;  // absolute paths to cover if visible
  std::vector<std::string> shown;   // folders outside the system folders shown read-only
  long scratch_mib = 64;            // size of /tmp
  bool zero_device = true;          // /dev/zero (whose shared mappings are
                                    // shared memory no process shows)
  std::string hostname = "box";     // the UTS namespace's host name
};

// Builds the box and makes it the root of the calling process, whose
// working folder is then /tmp; input is then a read-only descriptor on
// the input's copy (on a read-only file system of its own, mounted
// nowhere) if one was asked for, else -1.  Returns "" or what failed.
std::string enter_box(const BoxPlan& plan, int& input);
