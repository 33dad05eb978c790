#!/usr/bin/env bash
# stress --solution --full: a reference passes against another at full size;
# the wrong solutions of problems/*/wrong that only full-size tests show (or
# that the small rows of their families show, but stress --full must find
# as well) are found with their test kept and a rerun line that runs as
# printed; those too slow by a wide factor (a chain of 250000 joins walked
# again in every branch, a full block scanned for every query: seconds
# against the reference's fraction of one) are reported as such, the size
# that wraps past 2^31 as the crash it is.
# usage: check_stress_full.sh BIN_DIR
set -u
bin=$1
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$bin/make-wrong" "$tmp/w" 2>"$tmp/log" || { cat "$tmp/log"; fail "make-wrong"; }

stress() { "$bin/stress" --jobs 2 --keep "$tmp/keep" "$@" >"$tmp/out" 2>&1; echo $? >"$tmp/rc"; cat "$tmp/out"; }

stress --solution "$bin/sets_walk" --full --reference treap_walk --families rewalk,count-undo,connected-inside,merge-chain
[ "$(cat "$tmp/rc")" = 0 ] && grep -q "against treap_walk, no difference" "$tmp/out" || fail "sets_walk against treap_walk"

# name | families | what the report must say
while IFS='|' read -r name families says; do
  stress --solution "$tmp/w/"*"/$name.cpp" --full --families "$families"
  [ "$(cat "$tmp/rc")" = 1 ] || fail "$name: exit $(cat "$tmp/rc"), wanted 1"
  grep -q "^  $name: $says" "$tmp/out" || fail "$name: the report does not say '$says'"
  kept=$(sed -n 's/^  kept in \(.*\)\.\*$/\1/p' "$tmp/out")
  [ -s "$kept.in" ] && [ -s "$kept.treap_walk.out" ] || fail "$name: the test is not kept with the reference's output"
  rerun=$(sed -n 's/^  rerun: //p' "$tmp/out")
  [ -x "$kept.$name" ] && [[ "$rerun" == *"| $kept.$name" ]] || fail "$name: the rerun line does not run the kept program: $rerun"
  # A wrong answer's rerun line runs as printed and shows the difference.
  [ "$name" = block_sweep-reanswers ] || continue
  bash -c "$rerun" >"$tmp/again" || fail "the rerun line fails: $rerun"
  cmp -s "$tmp/again" "$kept.$name.out" || fail "the rerun line prints other answers than the kept ones"
  ! cmp -s "$tmp/again" "$kept.treap_walk.out" || fail "the rerun line shows no difference"
done <<'TABLE'
block_sweep-reanswers|merge-chain|line [0-9]* is "[0-9-]*", treap_walk has
sets_walk-compress_no_size|rewalk|too slow: more than 5 times the processor time of treap_walk
sets_walk-connected_stays_on|connected-sibling|line [0-9]* is "[0-9-]*", treap_walk has
treap_walk_pruned-trigger_join_kept|connected-sibling|line [0-9]* is "[0-9-]*", treap_walk has
block_sweep-full_block_scanned|full-blocks|too slow: more than 5 times the processor time of treap_walk
block_sweep-size_not_restored|sibling-joins|killed by SIGSEGV
TABLE

for args in "--full --reference nosuch" "--reference sets_walk"; do
  "$bin/stress" $args --solution "$bin/sets_walk" >"$tmp/out" 2>&1
  [ $? -eq 2 ] || fail "stress $args is no usage error: $(cat "$tmp/out")"
done
echo "stress --full: the references agree, every wrong solution found"
