#!/usr/bin/env bash
# stress --solution on a setter's sources of one task: the reference program
# passes, and a wrong solution of problems/*/wrong (written by make-wrong, a
# C++ source as a setter hands it in) is found, named, its test kept.
# usage: check_stress_solution.sh BIN_DIR REFERENCE WRONG_NAME
set -u
bin=$1 reference=$2 wrong=$3
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$bin/make-wrong" "$tmp/w" 2>"$tmp/log" || { cat "$tmp/log"; fail "make-wrong"; }
source=$(ls "$tmp"/w/*/"$wrong.cpp") || fail "make-wrong wrote no $wrong.cpp"
# A run of a small test is called hung after 300 s, not stress's 60: the
# sanitizer build of shuffle_split, 3 s alone, took longer on a loaded machine.
"$bin/stress" --solution "$bin/$reference" --cases 100 --jobs 4 --timeout 300 --keep "$tmp/keep" >"$tmp/out" 2>&1
rc=$?
[ $rc -eq 0 ] && grep -q "no difference" "$tmp/out" || fail "the reference $reference: exit $rc, $(cat "$tmp/out")"
head -1 "$tmp/out"
"$bin/stress" --solution "$source" --cases 100 --jobs 4 --timeout 300 --keep "$tmp/keep" >"$tmp/out" 2>&1
rc=$?
cat "$tmp/out"
[ $rc -eq 1 ] || fail "$wrong: exit $rc, wanted 1"
grep -q "^  $wrong: " "$tmp/out" || fail "the report does not name $wrong"
kept=$(sed -n 's/^  kept in \(.*\)\.\*$/\1/p' "$tmp/out")
[ -s "$kept.in" ] && [ -e "$kept.$wrong.out" ] || fail "the failing test is not kept ($kept.in)"
echo "stress --solution finds $wrong"
