// Runs a function on a stack of a size the program chooses.
//
// The walks of the version tree recurse once per tree level, up to half a
// million levels, while the main thread of a Linux process gets a stack whose
// size is fixed before main() starts (usually 8 MiB).  run_on_big_stack()
// maps a stack of the requested size, runs the function on it in a thread of
// its own and waits for it: one thread of work at any time, so the programs
// stay single-threaded in every respect but the stack they run on.  Pages of
// the stack are committed only when touched, so a shallow run costs nothing.
#pragma once

#include <cstddef>

constexpr std::size_t BIG_STACK_BYTES = std::size_t(256) << 20;

// Calls fn() on a stack of `bytes` bytes and returns once it has returned.
// If no such thread can be made (a tight address-space limit), fn() runs on
// the caller's own stack instead.
void run_on_big_stack(void (*fn)(), std::size_t bytes = BIG_STACK_BYTES);
