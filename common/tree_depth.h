// The depth of the version tree that was read: the number of edges on its
// longest path down from node 0, which is how deep the walks recurse; or,
// for a walk that recurses only where a node has two children or more (and
// goes down a chain in a loop), the most such forks on one path.
//
// A child's number is always greater than its parent's, so one pass over the
// nodes in increasing order sees every parent's depth before its children:
// O(nodes + edges), no recursion, one int per node.  Checked by its unit test
// on chains, branches and the empty tree, and by the deep-tree tests, whose
// stacks are sized from it.
#pragma once

// Depth of the tree built by read_log(); 0 for the lone node 0.  With
// forks_only, the most nodes of two children or more on one path from node 0.
int tree_depth(bool forks_only = false);
