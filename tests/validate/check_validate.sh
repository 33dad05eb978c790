#!/usr/bin/env bash
# Runs the validator over the table of cases.txt: a valid test must print
# "ok" and exit 0; an invalid one must exit 1 with a message that contains
# the expected text, naming the violation.
set -u
bin=$1 table=$2
failed=0 count=0
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  mode=${line%% | *}
  rest=${line#* | }
  input=${rest% | *}
  expected=${rest##* | }
  count=$((count + 1))
  out=$(printf -- "$input" | "$bin/validate" "$mode" 2>&1)
  status=$?
  if [ "$expected" = ok ]; then
    [ $status -eq 0 ] && [ "$out" = ok ] && continue
  else
    [ $status -eq 1 ] && [[ "$out" == "invalid: "*"$expected"* ]] && continue
  fi
  echo "FAIL: validate $mode on '$input': exit $status, said: $out"
  echo "      expected: $expected"
  failed=$((failed + 1))
done < "$table"
echo "validate: $((count - failed)) passed, $failed failed"
[ $failed -eq 0 ]
