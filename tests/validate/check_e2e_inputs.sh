#!/usr/bin/env bash
# The inputs of the end-to-end tables must keep to the input contract, so
# that they test the programs and not their behaviour outside it; only the
# cases named for k < 1 (k_below_one) are outside it on purpose, and must
# fail on a k field.
set -u
bin=$1 cases_dir=$2
failed=0 count=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for table in "$cases_dir"/*.cases; do
  # One file per case input: the lines from "== name" up to "--".
  awk -v dir="$tmp" -v stem="$(basename "$table" .cases)" '
    /^== / { name = substr($0, 4); file = dir "/" stem "." name ".in"; inside = 1; printf "" > file; next }
    /^--$/ { inside = 0; next }
    inside && !/^#/ && NF { print >> file }' "$table"
done
for input in "$tmp"/*.in; do
  count=$((count + 1))
  msg=$("$bin/validate" query < "$input" 2>&1)
  status=$?
  case $(basename "$input") in
    *k_below_one*)
      [ $status -eq 1 ] && [[ "$msg" == *"field k"*"is below 1"* ]] && continue ;;
    *)
      [ $status -eq 0 ] && continue ;;
  esac
  echo "FAIL: $(basename "$input" .in): $msg"
  failed=$((failed + 1))
done
echo "validate: $((count - failed)) passed, $failed failed"
[ $failed -eq 0 ]
