#!/usr/bin/env bash
# Every family of gen (as gen --list names them, so that new ones are covered
# too) must write tests that pass the validator in its strict layout, which
# also checks every field: at the family's default size and at the edge
# sizes (one vertex, no operation, one operation, a few more, the block
# borders, the largest n), on several seeds; the split-* families as tests
# of shuffle_split.  small-badk, which mixes in
# k < 1, must fail on a k field and on nothing before it.
# usage: check_families.sh BIN_DIR
set -u
bin=$1
failed=0 count=0
. "$(dirname "$0")/../make/bounds.sh"
families=$("$bin/gen" --list) || { echo "FAIL gen --list exits with $?"; exit 1; }
# "N Q" as gen takes them; "-" keeps the family's default.  The rows that
# leave q at its default (full size for most families) run on the first
# seed only.
edge_sizes=("1 0" "1 1" "1 2" "1 3" "1 1000" "2 1" "2 2" "3 7" "7999 300" "8000 300" "8001 300" "$max_n 1" "$max_n 100")
full_sizes=("- -" "1 -" "- 1")
# The split-* families write shuffle_split's tests: N is the array's length,
# up to max_split_n, Q the number of distinct values, at least 1.
split_sizes=("1 1" "2 1" "4 2" "5 1" "5 2" "5 5" "12 3" "$max_split_n 1" "$max_split_n $max_split_n")
for family in $families; do
  task=query
  [[ "$family" == split-* ]] && task=split
  for seed in 1 2 3 4 5; do
    sizes=("${edge_sizes[@]}")
    [ $task = split ] && sizes=("${split_sizes[@]}")
    [ $seed -gt 1 ] || sizes+=("${full_sizes[@]}")
    for size in "${sizes[@]}"; do
      read -r n q <<<"$size"
      [ "$family" = small-badk ] && [ "$q" = 0 ] && continue  # a usage error (check_gen.sh)
      count=$((count + 1))
      msg=$("$bin/gen" "$family" "$seed" "$n" "$q" | "$bin/validate" --strict $task 2>&1)
      status=$?
      if [ "$family" = small-badk ]; then
        [ $status -eq 1 ] && [[ "$msg" == *"field k"*"is below 1"* ]] && continue
        msg="passed the validator or failed for another reason: $msg"
      else
        [ $status -eq 0 ] && continue
      fi
      echo "FAIL: gen $family $seed $n $q: $msg"
      failed=$((failed + 1))
    done
  done
done
echo "gen families: $((count - failed)) of $count tests as promised"
[ $failed -eq 0 ] && [ $count -gt 0 ]
