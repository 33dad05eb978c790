#!/usr/bin/env bash
# The deepest version trees through every query program that is built, under
# one of the limits that judges set:
#   default             the limits this shell has
#   stack-unlimited     ulimit -s unlimited: the walk runs on the main thread
#   address-space-256m  ulimit -v 262144: the walk's stack is mapped to the
#                       size the tree needs, beside the data, within 256 MiB
# Two trees: the deepest chain (gen chain 1, 500553 levels, through
# tests/make/run_deep_chain.sh; under the default limits that is the
# make.deep_chain test already), and a caterpillar, a path of 125138 levels
# with a leaf holding a query at every level, so that every level of the
# walk branches and none can be pruned away.  Every join is a self-join: the
# answers are 1 for each leaf's query of vertex 1 and 5 for the query of
# vertex 5 at the bottom.
# The programs size their stack from the per-level figure dfs_level in each
# walk.h; a crash here after a frame grew means that figure must grow too.
# usage: deep_trees.sh BIN_DIR default|stack-unlimited|address-space-256m
set -u
bin=$1 limit=$2
here=$(dirname "$0")
case $limit in
  default) set_limit=: ;;
  stack-unlimited) set_limit="ulimit -s unlimited" ;;
  address-space-256m) set_limit="ulimit -v 262144" ;;
  *) echo "usage: deep_trees.sh BIN_DIR default|stack-unlimited|address-space-256m" >&2; exit 2 ;;
esac
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT

failed=0
if [ "$limit" != default ]; then
  echo "== deepest chain, $set_limit"
  (eval "$set_limit" && bash "$here/../make/run_deep_chain.sh" "$bin" 1) || failed=1
fi

. "$here/../make/bounds.sh"
levels=125138
awk -v levels=$levels -v n="$max_n" 'BEGIN {
  print n, 4 * levels + 1, 0
  for (i = 0; i < levels; i++) print "2 1 1\n2 1 1\n1 1 1\n3", 4 * i + 1
  print "1 5 1"
}' >"$tmp/in"
{ yes 1 | head -n $levels; echo 5; } >"$tmp/expected"

echo "== caterpillar of $levels levels, $set_limit"
. "$here/../make/run_programs.sh"
check_programs_under "$set_limit" "$bin" "$tmp/in" "$tmp" "$tmp/expected"
exit $failed
