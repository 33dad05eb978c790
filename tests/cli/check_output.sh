#!/usr/bin/env bash
# Runs every call of a table (see output_cases.txt) with standard output
# closed and on /dev/full: each must exit with the status of the table and
# say so on standard error.  With a working output each must exit 0 and
# write something, so that the table's calls are real ones.
# usage: check_output.sh BIN_DIR SOURCE_DIR TABLE
. "$(dirname "$0")/tool_table.sh"
[ -w /dev/full ] || { echo "no /dev/full on this machine"; exit 1; }
while IFS='|' read -r command input status; do
  case "$command" in ''|'#'*) continue ;; esac
  read -ra cmd <<<"$(expand "$command")"
  input=$(expand "$(echo $input)") status=$(echo $status)
  [ "$input" != - ] || input=/dev/null
  ran=$((ran + 1))
  "${cmd[@]}" <"$input" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc -eq 0 ] && [ -s "$tmp/out" ] || fail "${cmd[*]}: exit $rc, $(wc -c <"$tmp/out") bytes with a working output"
  for lost in closed full; do
    if [ $lost = closed ]; then
      "${cmd[@]}" <"$input" >&- 2>"$tmp/err"
    else
      "${cmd[@]}" <"$input" >/dev/full 2>"$tmp/err"
    fi
    rc=$?
    [ $rc -eq "$status" ] || fail "${cmd[*]} with standard output $lost: exit $rc, want $status"
    grep -q 'cannot write' "$tmp/err" || fail "${cmd[*]} with standard output $lost says: $(head -c 200 "$tmp/err")"
  done
done <"$table"
[ $ran -gt 0 ] || { echo "no calls read from $table"; exit 1; }
[ $failed -eq 0 ] && echo "$ran calls fail when their output is lost"
exit $failed
