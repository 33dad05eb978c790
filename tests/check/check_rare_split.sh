#!/usr/bin/env bash
# rare_split.in: 31 copies of 0 and the numbers 1 .. 30.  A split exists (two
# rings of even length, 0 on every other place: rare_split.split is one), but
# almost no arrangement is one, so shuffle_split's search runs out of time
# and prints -1.  check must reject that -1 and accept the split.
# usage: check_rare_split.sh BIN_DIR FIXTURE_DIR
set -u
bin=$1 dir=$2
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$bin/validate" split <"$dir/rare_split.in" >/dev/null || fail "rare_split.in is not a valid test"
"$bin/shuffle_split" <"$dir/rare_split.in" >"$tmp/out"
[ "$(cat "$tmp/out")" = -1 ] || fail "shuffle_split found a split: $(head -c 200 "$tmp/out")"
cp "$tmp/out" "$tmp/ans"
"$bin/check" "$dir/rare_split.in" "$tmp/ans" "$tmp/" split <"$tmp/out" >"$tmp/said"
rc=$?
[ $rc -eq 43 ] && grep -q "^wrong answer: -1, but a split exists" "$tmp/said" ||
  fail "check on shuffle_split's -1: exit $rc, $(cat "$tmp/said")"
"$bin/check" "$dir/rare_split.in" "$tmp/ans" "$tmp/" split <"$dir/rare_split.split" >"$tmp/said"
rc=$?
[ $rc -eq 42 ] && grep -q "the answer file says -1 and missed a split" "$tmp/said" ||
  fail "check on rare_split.split: exit $rc, $(cat "$tmp/said")"
echo "shuffle_split prints -1 where check finds that a split exists"
