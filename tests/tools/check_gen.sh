#!/usr/bin/env bash
# gen: every family writes the same bytes for the same arguments, other
# seeds give other tests, N and Q land in the header, every family but
# small-badk keeps to the input contract (brute --check), small-badk always
# leaves it through k < 1 only, and bad arguments are refused with status 2.
# usage: check_gen.sh BIN_DIR
set -u
bin=$1
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

families=$("$bin/gen" --list) || fail "gen --list exits with $?"
[ -n "$families" ] || fail "gen --list prints no family"

for f in $families; do
  "$bin/gen" "$f" 1 >"$tmp/a" || fail "gen $f 1 exits with $?"
  "$bin/gen" "$f" 1 >"$tmp/b"
  cmp -s "$tmp/a" "$tmp/b" || fail "gen $f 1 writes different bytes on a second run"
  "$bin/gen" "$f" 2 >"$tmp/c"
  cmp -s "$tmp/a" "$tmp/c" && fail "gen $f 1 and gen $f 2 write the same test"
  if [ "$f" = small-badk ]; then
    "$bin/brute" --check <"$tmp/a" 2>"$tmp/err" && fail "gen $f 1 keeps to the contract"
    grep -q 'k = .* below 1' "$tmp/err" || fail "gen $f 1: $(cat "$tmp/err")"
  else
    "$bin/brute" --check <"$tmp/a" 2>"$tmp/err" || fail "gen $f 1 breaks the contract: $(cat "$tmp/err")"
  fi
  # Both sizes given, or only one of them with "-" for the other.
  for size in "37 55" "- 41" "23 -"; do
    read -r n q <<<"$size"
    "$bin/gen" "$f" 3 $n $q >"$tmp/s" || fail "gen $f 3 $size exits with $?"
    read -r hn hq _ <"$tmp/s"
    { [ "$n" = - ] || [ "$hn" = "$n" ]; } && { [ "$q" = - ] || [ "$hq" = "$q" ]; } ||
      fail "gen $f 3 $size writes the header $hn $hq"
    if [ "$f" != small-badk ]; then
      "$bin/brute" --check <"$tmp/s" 2>"$tmp/err" || fail "gen $f 3 $size breaks the contract: $(cat "$tmp/err")"
    fi
  done
done

# Every small-badk test has a k < 1, and nothing else outside the contract.
for s in $(seq 1 60); do
  "$bin/gen" small-badk "$s" >"$tmp/a"
  "$bin/brute" --check <"$tmp/a" 2>"$tmp/err" && fail "gen small-badk $s has no k below 1"
  "$bin/brute" <"$tmp/a" >/dev/null 2>"$tmp/err2" || fail "gen small-badk $s: $(cat "$tmp/err2")"
done

# Bad arguments: usage on stderr, nothing on stdout, status 2.
while IFS= read -r args; do
  # shellcheck disable=SC2086
  "$bin/gen" $args >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc -eq 2 ] || fail "gen $args exits with $rc, want 2"
  [ -s "$tmp/out" ] && fail "gen $args writes to stdout"
  grep -q usage "$tmp/err" || fail "gen $args prints no usage"
done <<'EOF_ARGS'

small
nosuch 1
small x
small -1
small 18446744073709551616
small 1 0
small 1 500556
small 1 5 500555
small 1 5 -3
small 1 5 5 5
--list extra
EOF_ARGS

[ $failed -eq 0 ] && echo "gen: $(echo $families | wc -w) families pass"
exit $failed
