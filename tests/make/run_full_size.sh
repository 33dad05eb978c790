#!/usr/bin/env bash
# One big generated test through every query program that is built: each
# must exit with status 0 and print one line per query, all of them the same
# bytes, and every answer must be possible for its query: -1, or a vertex
# number a with k <= a <= n (the k-th smallest of distinct numbers is at
# least k); k = 1 always has an answer, at most x, and k > n never has one.
# Brute is too slow for these sizes; small tests check the answers against it.
# usage: run_full_size.sh BIN_DIR FAMILY SEED [N Q]
set -u
bin=$1 family=$2 seed=$3
shift 3
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT

"$bin/gen" "$family" "$seed" "$@" >"$tmp/in" || { echo "FAIL gen exits with $?"; exit 1; }
awk 'NR > 1 && $1 == 1 { print $2, $3 }' "$tmp/in" >"$tmp/queries"
read -r n q _ <"$tmp/in"
echo "gen $family $seed $*: n = $n, q = $q, $(wc -l <"$tmp/queries") queries"

failed=0 first=""
. "$(dirname "$0")/run_programs.sh"
run_programs "$bin" "$tmp/in" "$tmp"
for p in "${passed[@]}"; do
  bad=$(paste -d ' ' "$tmp/queries" "$tmp/$p.out" | awk -v n="$n" -v want="$(wc -l <"$tmp/queries")" '
    NF != 3 { print "line " NR ": no answer"; exit }
    { x = $1; k = $2; a = $3 }
    a != -1 && (a < k || a > n)  { print "line " NR ": answer " a " to x = " x ", k = " k; exit }
    k == 1 && (a == -1 || a > x) { print "line " NR ": answer " a " to x = " x ", k = 1"; exit }
    k > n && a != -1             { print "line " NR ": answer " a " to k = " k " > n"; exit }
    END { if (NR != want) print NR " lines for " want " queries" }')
  if [ -n "$bad" ]; then
    echo "FAIL $p: $bad"; failed=1; continue
  fi
  if [ -z "$first" ]; then
    first=$p
  elif ! cmp -s "$tmp/$first.out" "$tmp/$p.out"; then
    echo "FAIL $p and $first differ: $(cmp "$tmp/$first.out" "$tmp/$p.out" 2>&1 | sed 's/^.*differ: //')"; failed=1
  fi
  echo "$p: $(wc -l <"$tmp/$p.out") answers, $(grep -vc '^-1$' "$tmp/$p.out") of them not -1"
done
exit $failed
