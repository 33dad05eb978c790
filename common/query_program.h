// The main() of every query program, written once.
//
// A query program is its engine: solve() sets the engine up for the log that
// has been read, walks the version tree and fills ans[].  Everything around it
// (stream set-up, reading, printing) is the same in every program.
#pragma once

// Switches the standard streams to fast mode, reads the log from standard
// input, calls solve(), writes the answers to standard output; all of it on a
// 256 MiB stack, since both reading and walking may meet very deep trees.
// Ends the process with status 0 once the answers are flushed (the static
// destructors are skipped); returns 0 where it does not end it.
int run_query_program(void (*solve)());
