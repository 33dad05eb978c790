#include "query_program.h"
#include "walk.h"

int main() { return run_query_program(solve, walk_level, true); }
