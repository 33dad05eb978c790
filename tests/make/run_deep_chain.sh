#!/usr/bin/env bash
# The deepest version tree: gen chain (q - 1 joins in one chain, then one
# query at the bottom) through every query program that is built.  The
# expected answer is worked out here from the test itself, by replaying its
# joins on a union-find (the log has no returns, so the bottom state is all
# of them).
# usage: run_deep_chain.sh BIN_DIR [SEED [N Q]]
set -u
bin=$1 seed=${2:-1}
shift $(( $# < 2 ? $# : 2 ))
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT

"$bin/gen" chain "$seed" "$@" >"$tmp/in" || { echo "FAIL gen chain exits with $?"; exit 1; }
awk '
  function find(v) { while (p[v] != v) v = p[v] = p[p[v]]; return v }
  NR == 1 { n = $1; q = $2; for (v = 1; v <= n; v++) p[v] = v; next }
  $1 == 2 { joins++; a = find($2); b = find($3); if (a != b) p[a] = b; next }
  $1 == 1 { queries++
            r = find($2); answer = -1; seen = 0
            for (v = 1; v <= n; v++) if (find(v) == r && ++seen == $3) { answer = v; break }
            print answer; next }
  { print "unexpected operation: " $0 > "/dev/stderr"; bad = 1; exit }
  END {
    if (bad) exit 1
    if (queries != 1 || joins != q - 1) { print "not a chain: " joins " joins, " queries " queries" > "/dev/stderr"; exit 1 }
    print "chain of " joins " joins on " n " vertices" > "/dev/stderr"
  }' "$tmp/in" >"$tmp/expected" || { echo "FAIL the test is not a chain"; exit 1; }

failed=0
. "$(dirname "$0")/run_programs.sh"
run_programs "$bin" "$tmp/in" "$tmp"
for p in "${passed[@]}"; do
  if ! cmp -s "$tmp/expected" "$tmp/$p.out"; then
    echo "FAIL $p: prints [$(head -c 100 "$tmp/$p.out" | tr '\n' ' ')], want [$(tr '\n' ' ' <"$tmp/expected")]"; failed=1
  else
    echo "$p: $(cat "$tmp/$p.out")"
  fi
done
exit $failed
