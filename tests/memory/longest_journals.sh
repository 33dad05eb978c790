#!/usr/bin/env bash
# The tests with the longest undo journals of the treap programs, gen
# join-path 1 (the deepest: 500553 joins down one chain) and gen interleave 1,
# through every query program that is built, under ulimit -v of the stated
# memory limit of the query task (read from problems/versionwalks/problem.toml) and the given
# stack limit.  Each must exit 0 with the answers that sets_walk prints
# without any limit (a union-find engine whose memory is far below it).
# usage: longest_journals.sh BIN_DIR TOOLS_DIR unlimited|STACK_KIB
set -u
bin=$1 tools=$2 stack=$3
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
mib=$(PYTHONPATH=$tools python3 -c 'from vwtools.problems import limits; print(limits("query").memory_mib)') ||
  { echo "FAIL cannot read the stated memory limit from the problem file of the query task"; exit 1; }
[ -x "$bin/sets_walk" ] || { echo "FAIL no sets_walk in $bin to make the answers"; exit 1; }

failed=0
. "$(dirname "$0")/../make/run_programs.sh"
for family in join-path interleave; do
  "$bin/gen" "$family" 1 >"$tmp/in" || { echo "FAIL gen $family 1 exits with $?"; exit 1; }
  "$bin/sets_walk" <"$tmp/in" >"$tmp/expected" || { echo "FAIL sets_walk without a limit on $family"; exit 1; }
  echo "== gen $family 1, ulimit -v $((mib * 1024)) (stated $mib MiB), ulimit -s $stack"
  check_programs_under "ulimit -v $((mib * 1024)) && ulimit -s $stack" "$bin" "$tmp/in" "$tmp" "$tmp/expected"
  for p in treap_walk treap_walk_pruned; do
    [ -x "$bin/$p" ] || { echo "FAIL $p is not built"; failed=1; }
  done
done
exit $failed
