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
// shallow tree); otherwise on a thread of work with a stack of 256 MiB or,
// where that cannot be mapped, of exactly the size needed, mapped whole
// before the function starts, so that a tight address-space limit still
// gives every test whose data fits its stack.  The sanitizer build always
// cuts the stack to the size needed, so that its deep runs check its
// figures; the plain build's are checked under an address-space limit.  One
// thread works at any time; the programs stay single-threaded in every
// respect but the stack they run on.  When no such stack can be had it says
// so in one line on standard error and ends the process with status 1,
// instead of letting the walk overflow a smaller stack later.
//
// The per-level figures are upper bounds measured on the deepest logs
// (-fstack-usage and runs on stacks cut to size, for g++ -O0 to -O3 on Linux
// and MinGW-w64 -O2/-O3 in a plain build, for the sanitizer build apart).
// They are checked wherever the stack is cut to them, so that a frame that
// outgrows its figure overflows and fails the deep-tree tests: in the
// sanitizer build on every deep run (tests/stack, the deep chain of
// tests/tools), in the plain build under ulimit -v (tests/stack).
#pragma once

#include <cstddef>

// The most stack, in bytes, that one tree level of a recursion takes: in a
// plain build (any optimisation level) and in the sanitizer build, whose
// padded frames are several times larger.
struct level_bytes {
  std::size_t plain;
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

// The figure that holds for this build.
constexpr std::size_t for_this_build(level_bytes b) { return sanitized_build() ? b.sanitized : b.plain; }

// What a recursion `depth` levels deep needs, `per_level` bytes a level: the
// levels, plus a fixed part (1 MiB) for everything below the last level, the
// thread's own data and the calls above the first; rounded up to 64 KiB.
std::size_t stack_for_depth(int depth, std::size_t per_level);

// The stack the programs run on wherever it can be had.
constexpr std::size_t BIG_STACK_BYTES = std::size_t(256) << 20;

// Calls fn() on a stack of at least `bytes` bytes and returns once it has
// returned; ends the process with status 1 and one line on standard error
// when no such stack can be had.
void run_with_stack(void (*fn)(), std::size_t bytes);
