#!/usr/bin/env bash
# Runs check over the table of cases.txt in one calling convention.
#   package: as an output validator (output on standard input), the whole
#            table, then outputs too big for a table (a token of 20 MB, a
#            million answers too many, random bytes) and the faults of the
#            call itself (bad MODE, empty or missing feedback folder, closed
#            standard input)
#   testlib STATUS: as a testlib checker (output as a file), the cases whose
#            testlib status is STATUS
# Each case must get the expected exit status and reason.
# usage: check_cases.sh BIN_DIR TABLE package|testlib [STATUS]
set -u
bin=$1 table=$2 convention=$3 only=${4:-}
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/fb"
failed=0 ran=0

fail() {
  echo "FAIL $1"
  failed=1
}

# expect NAME STATUS REASON MODE: runs check on $tmp/in, $tmp/ans and $tmp/out
# as an output validator.
expect() {
  local name=$1 status=$2 reason=$3 mode=$4 rc said
  rm -f "$tmp/fb/judgemessage.txt"
  "$bin/check" "$tmp/in" "$tmp/ans" "$tmp/fb/" "$mode" <"$tmp/out" >"$tmp/stdout" 2>"$tmp/stderr"
  rc=$?
  ran=$((ran + 1))
  if [ "$rc" = 42 ] || [ "$rc" = 43 ]; then
    said=$(cat "$tmp/fb/judgemessage.txt" 2>/dev/null)
    if [ "$(cat "$tmp/stdout")" != "$([ "$rc" = 42 ] && echo accepted || echo wrong answer): $said" ]; then
      fail "$name: standard output '$(cat "$tmp/stdout")' does not repeat judgemessage.txt '$said'"
      return
    fi
  else
    said=$(cat "$tmp/stderr")
  fi
  if [ "$rc" != "$status" ] || [[ "$said" != *"$reason"* ]]; then
    fail "$name: exit $rc, said: $said"
    echo "     want: exit $status, a reason with: $reason"
  fi
}

# expect_testlib NAME STATUS REASON MODE: the same as a testlib checker, with
# standard input closed; one line on standard error, starting with the word
# of the status, and nothing on standard output.
expect_testlib() {
  local name=$1 status=$2 reason=$3 mode=$4 rc said
  local words=("ok" "wrong answer" "wrong output format" "FAIL")
  "$bin/check" --task "$mode" "$tmp/in" "$tmp/out" "$tmp/ans" <&- >"$tmp/stdout" 2>"$tmp/stderr"
  rc=$?
  ran=$((ran + 1))
  said=$(cat "$tmp/stderr")
  if [ "$rc" != "$status" ] || [[ "$said" != "${words[$status]} "*"$reason"* ]] ||
     [ "$(wc -l <"$tmp/stderr")" != 1 ] || [ -s "$tmp/stdout" ]; then
    fail "$name: exit $rc, said: $said$(cat "$tmp/stdout")"
    echo "     want: exit $status, one line: ${words[$status]} ...$reason"
  fi
}

while IFS= read -r line; do
  case "$line" in '' | '#'*) continue ;; esac
  IFS='|' read -r mode input answer output status tl_status reason <<<"$line"
  mode=${mode% } input=${input# } input=${input% } answer=${answer# } answer=${answer% }
  output=${output# } output=${output% } status=${status// /} tl_status=${tl_status// /} reason=${reason# }
  printf -- "$input" >"$tmp/in"
  printf -- "$answer" >"$tmp/ans"
  printf -- "$output" >"$tmp/out"
  if [ "$convention" = package ]; then
    expect "$line" "$status" "$reason" "$mode"
  elif [ "$tl_status" = "$only" ]; then
    expect_testlib "$line" "$tl_status" "$reason" "$mode"
  fi
done <"$table"

if [ "$convention" = package ]; then
  printf '6 0 0\n1 2 3 4 5 6\n' >"$tmp/in"
  printf -- '-1\n' >"$tmp/ans"
  head -c 20000000 /dev/zero | tr '\0' 7 >"$tmp/out"
  expect "a 20 MB number" 43 "the first ring's size 777777777777777777777777... (20000000 bytes) is outside" split
  head -c 3000000 /dev/urandom | tr -d '\t\n\v\f\r ' | sed '1s/^/x/' >"$tmp/out"
  expect "random bytes" 43 "the first ring's size: 'x" split
  printf '1\n2\n' >"$tmp/ans"
  { printf '1 2\n'; yes 3 | head -n 1000000; } >"$tmp/out"
  expect "a million extra answers" 43 "extra output: token '3' after all 2 answers" query

  # The faults of the call: exit status, words on standard error, nothing on
  # standard output, no judgemessage.txt.
  # bad_call NAME STATUS WORDS ARGUMENTS...
  bad_call() {
    local name=$1 status=$2 words=$3 rc
    shift 3
    rm -f "$tmp/fb/judgemessage.txt"
    "$bin/check" "$@" <"$tmp/out" >"$tmp/stdout" 2>"$tmp/stderr"
    rc=$?; ran=$((ran + 1))
    if [ $rc -ne "$status" ] || ! grep -q -- "$words" "$tmp/stderr" || [ -s "$tmp/stdout" ] ||
       [ -e "$tmp/fb/judgemessage.txt" ]; then
      fail "$name: exit $rc, said: $(cat "$tmp/stdout" "$tmp/stderr")"
    fi
  }
  printf '1\n2\n' >"$tmp/in"
  bad_call "bad MODE" 2 "^usage: check" "$tmp/in" "$tmp/ans" "$tmp/fb/" sum
  bad_call "empty feedback folder" 2 "FEEDBACK_DIR is empty" "$tmp/in" "$tmp/ans" "" query
  bad_call "missing feedback folder" 1 "cannot write $tmp/missing/judgemessage.txt" \
    "$tmp/in" "$tmp/ans" "$tmp/missing/" query
  bad_call "three arguments, no task" 2 "needs --task" "$tmp/in" "$tmp/out" "$tmp/ans"
  bad_call "--task with four" 2 "three-argument form only" --task query "$tmp/in" "$tmp/ans" "$tmp/fb/" query
  bad_call "missing output file" 3 "^FAIL cannot read the output file $tmp/none" \
    --task query "$tmp/in" "$tmp/none" "$tmp/ans"
  # With standard input closed, INPUT (here the same as the answer file)
  # must not be read as the output.
  "$bin/check" "$tmp/in" "$tmp/in" "$tmp/fb/" query <&- >"$tmp/stdout" 2>"$tmp/stderr"
  rc=$?; ran=$((ran + 1))
  [ $rc -eq 1 ] && grep -q "standard input is closed" "$tmp/stderr" ||
    fail "closed standard input: exit $rc, said: $(cat "$tmp/stdout" "$tmp/stderr")"
  "$bin/check" --help >"$tmp/stdout" 2>&1
  rc=$?; ran=$((ran + 1))
  [ $rc -eq 0 ] && grep -q "^Examples:" "$tmp/stdout" || fail "--help: exit $rc"
fi

[ $ran -gt 3 ] || { echo "no cases read from $table"; exit 1; }
[ $failed -eq 0 ] && echo "$ran cases pass"
exit $failed
