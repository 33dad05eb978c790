#!/usr/bin/env bash
# Runs check over the table of cases.txt, then over outputs too big for a
# table: a token of 20 MB, a million answers too many, random bytes.  Each
# must get the expected exit status and reason.
# usage: check_cases.sh BIN_DIR TABLE
set -u
bin=$1 table=$2
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/fb"
failed=0 ran=0

# expect NAME STATUS REASON MODE: runs check on $tmp/in, $tmp/ans and $tmp/out.
expect() {
  local name=$1 status=$2 reason=$3 mode=$4 rc said
  rm -f "$tmp/fb/judgemessage.txt"
  "$bin/check" "$tmp/in" "$tmp/ans" "$tmp/fb/" "$mode" <"$tmp/out" >"$tmp/stdout" 2>"$tmp/stderr"
  rc=$?
  ran=$((ran + 1))
  if [ "$rc" = 42 ] || [ "$rc" = 43 ]; then
    said=$(cat "$tmp/fb/judgemessage.txt" 2>/dev/null)
    if [ "$(cat "$tmp/stdout")" != "$([ "$rc" = 42 ] && echo accepted || echo wrong answer): $said" ]; then
      echo "FAIL $name: standard output '$(cat "$tmp/stdout")' does not repeat judgemessage.txt '$said'"
      failed=1
      return
    fi
  else
    said=$(cat "$tmp/stderr")
  fi
  if [ "$rc" != "$status" ] || [[ "$said" != *"$reason"* ]]; then
    echo "FAIL $name: exit $rc, said: $said"
    echo "     want: exit $status, a reason with: $reason"
    failed=1
  fi
}

while IFS= read -r line; do
  case "$line" in '' | '#'*) continue ;; esac
  IFS='|' read -r mode input answer output status reason <<<"$line"
  mode=${mode% } input=${input# } input=${input% } answer=${answer# } answer=${answer% }
  output=${output# } output=${output% } status=${status// /} reason=${reason# }
  printf -- "$input" >"$tmp/in"
  printf -- "$answer" >"$tmp/ans"
  printf -- "$output" >"$tmp/out"
  expect "$line" "$status" "$reason" "$mode"
done <"$table"

printf '6 0 0\n1 2 3 4 5 6\n' >"$tmp/in"
printf -- '-1\n' >"$tmp/ans"
head -c 20000000 /dev/zero | tr '\0' 7 >"$tmp/out"
expect "a 20 MB number" 43 "the first ring's size 777777777777777777777777... (20000000 bytes) is outside" split
head -c 3000000 /dev/urandom | tr -d '\t\n\v\f\r ' | sed '1s/^/x/' >"$tmp/out"
expect "random bytes" 43 "the first ring's size: 'x" split
printf '1\n2\n' >"$tmp/ans"
{ printf '1 2\n'; yes 3 | head -n 1000000; } >"$tmp/out"
expect "a million extra answers" 43 "extra output: token '3' after all 2 answers" query

printf '' >"$tmp/out"
"$bin/check" "$tmp/in" "$tmp/ans" "$tmp/fb/" sum <"$tmp/out" >"$tmp/stdout" 2>"$tmp/stderr"
rc=$?; ran=$((ran + 1))
[ $rc -eq 2 ] && grep -q "^usage: check" "$tmp/stderr" || { echo "FAIL bad MODE: exit $rc"; failed=1; }
"$bin/check" "$tmp/in" "$tmp/ans" "$tmp/missing/" query <"$tmp/out" >"$tmp/stdout" 2>"$tmp/stderr"
rc=$?; ran=$((ran + 1))
[ $rc -eq 1 ] && grep -q "cannot write $tmp/missing/judgemessage.txt" "$tmp/stderr" || { echo "FAIL missing feedback folder: exit $rc"; failed=1; }
"$bin/check" --help >"$tmp/stdout" 2>&1
rc=$?; ran=$((ran + 1))
[ $rc -eq 0 ] && grep -q "^Example:" "$tmp/stdout" || { echo "FAIL --help: exit $rc"; failed=1; }

[ $ran -gt 3 ] || { echo "no cases read from $table"; exit 1; }
[ $failed -eq 0 ] && echo "$ran cases pass"
exit $failed
