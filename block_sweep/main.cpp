#include "query_program.h"
#include "walk.h"

// The walk recurses only at forks.
int main() { return run_query_program(solve, dfs_level, true); }
