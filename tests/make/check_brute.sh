#!/usr/bin/env bash
# Runs brute on every case of a table (see brute_cases.txt) and compares its
# output and exit status with the hand-derived ones.
# usage: check_brute.sh BIN_DIR TABLE
set -u
bin=$1 table=$2
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
failed=0 ran=0
trim() { sed 's/^[[:space:]]*//;s/[[:space:]]*$//' <<<"$1"; }
while IFS='|' read -r name input answers status; do
  name=$(trim "$name")
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  status=$(trim "${status:-0}")
  [ -n "$status" ] || status=0
  expected=""
  for a in $answers; do expected+="$a"$'\n'; done
  printf '%s\n' "$input" >"$tmp/in"
  "$bin/brute" <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  ran=$((ran + 1))
  if [ $rc -ne "$status" ]; then
    echo "FAIL $name: exit status $rc, want $status ($(cat "$tmp/err"))"
    failed=1
  elif [ "$(cat "$tmp/out"; echo .)" != "$expected." ]; then
    echo "FAIL $name: got [$(tr '\n' ' ' <"$tmp/out")] want [$(tr '\n' ' ' <<<"$expected")]"
    failed=1
  fi
done <"$table"
[ $ran -gt 0 ] || { echo "no cases read from $table"; exit 1; }
[ $failed -eq 0 ] && echo "$ran cases pass"
exit $failed
