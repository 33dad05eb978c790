// Runs the recursive part of a program on a stack sized for the tree that
// was read.
//
// The walks and the counting of the version tree recurse once per tree level,
// up to half a million levels, while the main thread's stack is fixed before
// main() starts (usually 8 MiB on Linux, 2 MiB on Windows).  Once the log has
// been read (reading does not recurse) the tree's depth is known, and each
// recursion states the most stack one of its levels takes in the build at
// hand; so the stack needed is depth times that, plus a fixed part for the
// frames below the last level and the work done there.
//
// run_with_stack() runs the function on the main thread when the main
// thread's stack limit already allows that much (ulimit -s unlimited, or a
// shallow tree); otherwise on a thread of work whose stack is mapped whole
// before the function starts.  Where the address space is not limited, that
// stack is 256 MiB: the reservation costs no memory there and leaves room
// for a compiler whose frames are larger than the figures measured here (a
// judge builds the one-file program with its own compiler and flags).  Under
// an address-space limit (RLIMIT_AS, as the package format's verifier and
// many judges set it) the stack is exactly the size needed, so that the
// address space the program takes stays close to its resident memory; so
// is it always in the sanitizer build, so that its deep runs check its
// figures.  One thread works at any time, and it allocates from the main
// thread's heap (no second malloc arena is reserved for it); the programs
// stay single-threaded in every respect but the stack they run on.  When no
// such stack can be had it says so in one line on standard error and ends
// the process with status 1 before any output, instead of letting the walk
// overflow a smaller stack later.
//
// The per-level figures are upper bounds measured on the deepest logs
// (-fstack-usage and runs on stacks cut to size): one for optimised POSIX
// builds (g++ and clang++, -O1 to -O3 and -Os, on Linux, of the CMake build
// and of the one-file upload source, where the whole program in one unit
// inlines more into a frame), one for all other
// plain builds (g++ -O0 on Linux, and Windows, where every call reserves
// more stack: MinGW-w64 -O2/-O3), one for the sanitizer build.  They
// are checked wherever the stack is cut to them, so that a frame that
// outgrows its figure overflows and fails the deep-tree tests: in the
// sanitizer build on every deep run (tests/stack, the deep chain of
// tests/make), in the Release build under ulimit -v (tests/stack, and the
// treap programs' longest journals in tests/memory), and for the upload
// files, as g++ and clang++ compile them, on the deepest chain with the
// stated memory limit as address space (tests/bundles).
#pragma once

#include <cstddef>

// The most stack, in bytes, that one tree level of a recursion takes: in an
// optimised POSIX build (-O1 and up), in any other plain build (-O0, or
// Windows), and in the sanitizer build, whose padded frames are several
// times larger.
struct level_bytes {
  std::size_t optimized;
  std::size_t other;
  std::size_t sanitized;
};

// Whether this is the sanitizer build.
constexpr bool sanitized_build() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// Whether this is an optimised POSIX build (g++ and clang++ say when they
// optimise).
constexpr bool optimized_build() {
#if defined(__OPTIMIZE__) && !defined(_WIN32)
  return true;
#else
  return false;
#endif
}

// The figure that holds for this build.
constexpr std::size_t for_this_build(level_bytes b) {
  return sanitized_build() ? b.sanitized : (optimized_build() ? b.optimized : b.other);
}

// What a recursion `depth` levels deep needs, `per_level` bytes a level: the
// levels, plus a fixed part (1 MiB) for everything below the last level, the
// thread's own data and the calls above the first; rounded up to 64 KiB.
std::size_t stack_for_depth(int depth, std::size_t per_level);

// The stack the programs run on where the address space is not limited.
constexpr std::size_t BIG_STACK_BYTES = std::size_t(256) << 20;

// Calls fn() on a stack of at least `bytes` bytes and returns once it has
// returned; ends the process with status 1 and one line on standard error
// when no such stack can be had.
void run_with_stack(void (*fn)(), std::size_t bytes);
