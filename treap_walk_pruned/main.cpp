// treap_walk_pruned: the shared front end around the pruned treap walk.
#include "query_program.h"
#include "walk.h"

int main() { return run_query_program(solve, dfs_level); }
