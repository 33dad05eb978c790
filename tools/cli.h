// The command-line conventions of the C++ tools: --help and -h print the
// help on standard output with exit 0, a usage error prints the reason and
// the usage line on standard error with exit 2, and no tool reports success
// unless its standard output took every byte (a closed stream or a full disk
// is the tool's own error).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

// Puts standard input and output in binary mode, so that the bytes read and
// written are the file's on Windows too (text mode turns LF into CR LF on
// output and drops CR on input).  Nothing to do elsewhere.
inline void binary_stdio() {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

// Strict decimal parse of a non-negative number up to `limit`: digits only,
// at least one; false (and `out` untouched) otherwise.
inline bool parse_decimal(const char* s, std::uint64_t limit, std::uint64_t& out) {
  if (*s == '\0') return false;
  std::uint64_t v = 0;
  for (; *s; s++) {
    if (*s < '0' || *s > '9') return false;
    unsigned d = static_cast<unsigned>(*s - '0');
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

inline bool is_help(const char* arg) { return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0; }

// Flushes standard output; false when any write to it failed.
inline bool output_ok() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

// The exit status of a tool that has written all its output: 0, or
// `status` with a message when standard output lost any of it.
inline int finish_output(const char* tool, int status) {
  if (output_ok()) return 0;
  std::fprintf(stderr, "%s: cannot write to standard output\n", tool);
  return status;
}

// Prints the usage line(s) and the rest of the help on standard output:
// exit 0, or 1 if it was lost.
inline int print_help(const char* tool, const char* usage, const char* text) {
  std::fputs(usage, stdout);
  std::fputs(text, stdout);
  return finish_output(tool, 1);
}

// A usage error: the reason, the usage line(s) and a pointer to --help on
// standard error; returns 2 for main to exit with.
inline int usage_error(const char* tool, const char* why, const char* usage) {
  std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more.\n", tool, why, usage, tool);
  return 2;
}
