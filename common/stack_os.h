// The two calls of the stack layer that each platform makes its own way:
// how far the calling thread's stack may still grow, and a thread of work
// with a stack of a chosen size.  stack_posix.cpp holds them for Linux and
// the other POSIX systems, stack_win32.cpp for Windows; each compiles to
// nothing on the other platform, so both can always be built (or joined
// into one file).  big_stack.cpp decides between them.
#pragma once

#include <cstddef>

// Bytes by which the stack of the calling (main) thread can surely still
// grow: what the platform's stack limit leaves, less a margin for what sits
// above main() (arguments, environment, start-up frames).  0 when growth is
// not assured, as under a POSIX address-space limit, which could refuse any
// page of growth once the heap has taken the room.
std::size_t stack_room();

// Whether the address space of the process is limited, so that a stack
// reserved beyond its need takes room that the data could have had (a finite
// RLIMIT_AS on POSIX; never on Windows, where a reservation is not charged
// against the memory a job may commit).
bool address_space_limited();

// Runs fn() on a new thread whose stack reserves `bytes` (committed only as
// it is touched) and waits for it to return.  False, with fn() not run, when
// no such thread can be made.  The thread allocates from the heap of the
// main thread where the C library would give it one of its own.
bool run_on_new_stack(void (*fn)(), std::size_t bytes);
