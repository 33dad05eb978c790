#include "query_program.h"
#include "walk.h"

// The walk does not recurse: its stack is the fixed part alone.
int main() { return run_query_program(solve, walk_level); }
