#!/usr/bin/env bash
# Runs every tool of a table (see help_cases.txt) with --help and -h, and
# with a bad call, and checks the command-line conventions.
# usage: check_help.sh BIN_DIR SOURCE_DIR TABLE
. "$(dirname "$0")/tool_table.sh"
while IFS='|' read -r command words bad; do
  case "$command" in ''|'#'*) continue ;; esac
  read -ra cmd <<<"$(expand "$command")"
  read -ra bad_args <<<"$(expand "$bad")"
  ran=$((ran + 1))
  for flag in --help -h; do
    "${cmd[@]}" "$flag" </dev/null >"$tmp/out" 2>"$tmp/err"
    rc=$?
    [ $rc -eq 0 ] || fail "${cmd[*]} $flag exits with $rc: $(head -c 300 "$tmp/err")"
    [ ! -s "$tmp/err" ] || fail "${cmd[*]} $flag writes to standard error: $(head -c 300 "$tmp/err")"
    head -n 1 "$tmp/out" | grep -q '^usage:' || fail "${cmd[*]} $flag does not start with usage:"
    for w in $words; do
      grep -qF -e "$w" "$tmp/out" || fail "${cmd[*]} $flag does not name $w"
    done
  done
  "${cmd[@]}" "${bad_args[@]}" </dev/null >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc -eq 2 ] || fail "${cmd[*]} ${bad_args[*]} exits with $rc, want 2"
  [ ! -s "$tmp/out" ] || fail "${cmd[*]} ${bad_args[*]} writes to standard output"
  grep -q '^usage:' "$tmp/err" || fail "${cmd[*]} ${bad_args[*]} prints no usage line on standard error"
done <"$table"
[ $ran -gt 0 ] || { echo "no tools read from $table"; exit 1; }
[ $failed -eq 0 ] && echo "$ran tools follow the conventions"
exit $failed
