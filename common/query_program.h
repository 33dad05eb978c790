// The main() of every query program, written once.
//
// A query program is its engine: solve() sets the engine up for the log that
// has been read, walks the version tree and fills ans[].  Everything around it
// (stream set-up, reading, printing, the stack) is the same in every program.
#pragma once

#include "big_stack.h"

// Switches the standard streams to fast mode, reads the log from standard
// input, calls solve() on a stack big enough for the tree that was read
// (walk_level: the most stack one tree level of the engine's walk takes, or
// one fork where forks_only says that the walk recurses only at forks),
// writes the answers to standard output.  Ends the process with status 0
// once the answers are flushed (the static destructors are skipped); returns
// 0 where it does not end it.  When no big enough stack can be had it ends
// the process with status 1 before solve() runs (see big_stack.h).
int run_query_program(void (*solve)(), level_bytes walk_level, bool forks_only = false);
