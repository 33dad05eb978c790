#!/usr/bin/env bash
# One family of gen at every size of a small grid, down to n = 1 and q = 0:
# each test must pass the validator, and every query program that is built
# must print brute's answers on it.  The grid covers a log cut short before
# the family's pattern is complete, a log exactly as long as the pattern,
# and one that goes on past it.
# usage: run_size_grid.sh BIN_DIR FAMILY [SEED]
set -u
bin=$1 family=$2 seed=${3:-1}
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT

failed=0 tests=0
. "$(dirname "$0")/run_programs.sh"
for n in 1 2 3 8 9 33; do
  for q in 0 1 2 8 31 70; do
    what="gen $family $seed $n $q"
    "$bin/gen" "$family" "$seed" "$n" "$q" >"$tmp/in" || { echo "FAIL $what exits with $?"; failed=1; continue; }
    msg=$("$bin/validate" query <"$tmp/in" 2>&1) || { echo "FAIL $what: $msg"; failed=1; continue; }
    "$bin/brute" <"$tmp/in" >"$tmp/want" 2>"$tmp/err" || { echo "FAIL brute on $what: $(cat "$tmp/err")"; failed=1; continue; }
    run_programs "$bin" "$tmp/in" "$tmp"
    for p in "${passed[@]}"; do
      cmp -s "$tmp/want" "$tmp/$p.out" ||
        { echo "FAIL $p on $what: prints [$(head -c 80 "$tmp/$p.out" | tr '\n' ' ')], brute [$(head -c 80 "$tmp/want" | tr '\n' ' ')]"; failed=1; }
    done
    tests=$((tests + 1))
  done
done
[ $failed -eq 0 ] && echo "$family: $tests sizes valid, every program prints brute's answers"
exit $failed
