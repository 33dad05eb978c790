#!/usr/bin/env bash
# gen: every family writes the same bytes for the same arguments, other
# seeds give other tests, N and Q land in the header, small-badk leaves the
# contract through k < 1 only (brute answers it, validate names a k),
# --list prints bare names and --list --long the same names with a line
# each, and bad arguments, sizes out of a family's range among them, are
# refused with status 2 before anything is written.  (tests/validate checks
# every family against the contract.)
# usage: check_gen.sh BIN_DIR
set -u
bin=$1
. "$(dirname "$0")/bounds.sh"
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

families=$("$bin/gen" --list) || fail "gen --list exits with $?"
[ -n "$families" ] || fail "gen --list prints no family"
grep -qv '^[a-z0-9-]*$' <<<"$families" && fail "gen --list prints more than bare names: $families"
"$bin/gen" --list --long >"$tmp/long" || fail "gen --list --long exits with $?"
[ "$(awk '{ print $1 }' "$tmp/long")" = "$families" ] || fail "gen --list --long names other families than --list"
awk 'NF < 3 { exit 1 }' "$tmp/long" || fail "gen --list --long has a family without a description"
grep -q '^small-badk .*k < 1' "$tmp/long" || fail "gen --list --long does not say that small-badk has k < 1"

for f in $families; do
  "$bin/gen" "$f" 1 >"$tmp/a" || fail "gen $f 1 exits with $?"
  "$bin/gen" "$f" 1 >"$tmp/b"
  cmp -s "$tmp/a" "$tmp/b" || fail "gen $f 1 writes different bytes on a second run"
  "$bin/gen" "$f" 2 >"$tmp/c"
  cmp -s "$tmp/a" "$tmp/c" && fail "gen $f 1 and gen $f 2 write the same test"
  # Both sizes given, or only one of them with "-" for the other.
  for size in "37 55" "- 41" "23 -"; do
    read -r n q <<<"$size"
    "$bin/gen" "$f" 3 $n $q >"$tmp/s" || fail "gen $f 3 $size exits with $?"
    read -r hn hq _ <"$tmp/s"
    # A split-* family's Q is its number of distinct values, not in the header.
    [[ "$f" == split-* ]] && hq=$q
    { [ "$n" = - ] || [ "$hn" = "$n" ]; } && { [ "$q" = - ] || [ "$hq" = "$q" ]; } ||
      fail "gen $f 3 $size writes the header $hn $hq"
  done
  # Sizes out of range: a usage error, nothing written.
  for size in "0 5" "$((max_n + 1)) 5" "5 $((max_q + 1))" "5 -1" "x 5" "5 1e3"; do
    # shellcheck disable=SC2086
    "$bin/gen" "$f" 1 $size >"$tmp/out" 2>"$tmp/err"
    rc=$?
    [ $rc -eq 2 ] && [ ! -s "$tmp/out" ] && grep -q '^usage:' "$tmp/err" ||
      fail "gen $f 1 $size: exit $rc, $(wc -c <"$tmp/out") bytes written, said: $(head -c 200 "$tmp/err")"
  done
done

# Every small-badk test has a k < 1, and nothing else outside the contract.
for s in $(seq 1 60); do
  "$bin/gen" small-badk "$s" >"$tmp/a"
  msg=$("$bin/validate" query <"$tmp/a" 2>&1)
  [[ "$msg" == *"field k"*"is below 1"* ]] || fail "gen small-badk $s: validate says $msg"
  "$bin/brute" <"$tmp/a" >/dev/null 2>"$tmp/err2" || fail "gen small-badk $s: $(cat "$tmp/err2")"
done

# Bad arguments: usage on stderr, nothing on stdout, status 2.
while IFS= read -r args; do
  # shellcheck disable=SC2086
  "$bin/gen" $args >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc -eq 2 ] || fail "gen $args exits with $rc, want 2"
  [ -s "$tmp/out" ] && fail "gen $args writes to stdout"
  grep -q '^usage:' "$tmp/err" || fail "gen $args prints no usage"
done <<'EOF_ARGS'

small
nosuch 1
small x
small -1
small 18446744073709551616
small 1 5 5 5
small-badk 1 5 0
--list extra
--list --long extra
--long
EOF_ARGS

[ $failed -eq 0 ] && echo "gen: $(echo $families | wc -w) families pass"
exit $failed
