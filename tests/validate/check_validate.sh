#!/usr/bin/env bash
# Runs the validator over the table of cases.txt: a valid test must print
# "ok" and exit 0; an invalid one must exit 1 with a message that contains
# the expected text, naming the violation.  brute reads tests with the same
# contract reader, so it must take every query test of the default mode
# that validate takes and refuse every other one (exit 3) with the same
# message; a k below 1 is the one breach that brute answers (exit 0).
# usage: check_validate.sh BIN_DIR TABLE
set -u
bin=$1 table=$2
failed=0 count=0
report() {
  echo "FAIL: $1 on '$input': exit $status, said: $out"
  echo "      expected: $expected"
  failed=$((failed + 1))
}
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  mode=${line%% | *}
  rest=${line#* | }
  input=${rest% | *}
  expected=${rest##* | }
  count=$((count + 1))
  # shellcheck disable=SC2086
  out=$(printf -- "$input" | "$bin/validate" $mode 2>&1)
  status=$?
  if [ "$expected" = ok ]; then
    { [ $status -eq 0 ] && [ "$out" = ok ]; } || report "validate $mode"
  else
    { [ $status -eq 1 ] && [[ "$out" == "invalid: "*"$expected"* ]]; } || report "validate $mode"
  fi
  [ "$mode" = query ] || continue
  out=$(printf -- "$input" | "$bin/brute" 2>&1 >/dev/null)
  status=$?
  if [ "$expected" = ok ] || [[ "$expected" == *"field k"*"is below 1"* ]]; then
    [ $status -eq 0 ] || report brute
  else
    { [ $status -eq 3 ] && [[ "$out" == "brute: invalid test: "*"$expected"* ]]; } || report brute
  fi
done < "$table"
echo "validate: $((count - failed)) passed, $failed failed"
[ $failed -eq 0 ]
