#!/usr/bin/env bash
# The references and the solutions of problems/*/wrong on the quick test set:
# every reference and every right-looking solution must be accepted, every
# wrong one must get its expected verdict (judge files each by its folder).
# The ones expected to exceed the time limit are left out: the quick set's
# tests are too small to slow anything down, so only the full set can
# catch them.  So are those that only full-size tests show (FULL_ONLY: a
# surviving root's size left unrestored by the undo crashes only once it
# has passed 2^31, after some 21000 branches of 100000 members, which brute
# cannot replay); tests/make's stress --full finds that one.
# usage: check_wrong.sh BIN_DIR
set -u
bin=$1
. "$(dirname "$0")/../make/run_programs.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
"$bin/make-tests" "$tmp/tests" --quick 2>"$tmp/log" || { cat "$tmp/log"; exit 1; }
"$bin/make-wrong" "$tmp/wrong" 2>"$tmp/log" || { cat "$tmp/log"; exit 1; }
solutions=()
FULL_ONLY=" block_sweep-size_not_restored "
for f in "$tmp"/wrong/*/*.cpp; do
  [ "$(basename "$(dirname "$f")")" = time_limit_exceeded ] && continue
  [[ "$FULL_ONLY" == *" $(basename "$f" .cpp) "* ]] && continue
  solutions+=("$f")
done
[ ${#solutions[@]} -ge 10 ] || { echo "FAIL: only ${#solutions[@]} solutions written"; exit 1; }
"$bin/judge" -j 4 "$tmp/tests" "${query_programs[@]/%/=AC}" shuffle_split=AC \
  "${solutions[@]}" >"$tmp/out" 2>"$tmp/err"
rc=$?
sed -n '/^solution/,$p' "$tmp/out"
[ $rc -eq 0 ] || { echo "FAIL: judge exit $rc"; tail -5 "$tmp/err"; exit 1; }
