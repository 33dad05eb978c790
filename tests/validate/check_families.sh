#!/usr/bin/env bash
# Every family of gen that keeps to the input contract must pass the
# validator, at its default size and on several seeds; small-badk, which
# mixes in k < 1, must fail it on a k field.
set -u
bin=$1
failed=0
for family in $("$bin/gen" --list); do
  for seed in 1 2 3; do
    size_args=()
    # The full-size families once at their default size, smaller otherwise.
    case $family in random|chain|merge-chain|branches) [ $seed -eq 1 ] || size_args=(3000 3000) ;; esac
    msg=$("$bin/gen" "$family" "$seed" "${size_args[@]}" | "$bin/validate" query 2>&1)
    status=$?
    if [ "$family" = small-badk ]; then
      if [ $status -ne 1 ] || [[ "$msg" != *"field k"*"is below 1"* ]]; then
        echo "FAIL: gen $family $seed passed the validator or failed for another reason: $msg"
        failed=$((failed + 1))
      fi
    elif [ $status -ne 0 ]; then
      echo "FAIL: gen $family $seed ${size_args[*]}: $msg"
      failed=$((failed + 1))
    fi
  done
done
[ $failed -eq 0 ] && echo "every family passes the validator; small-badk fails it on k"
[ $failed -eq 0 ]
