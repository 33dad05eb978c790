# Sourced by the scripts that run one generated test through every query
# program that is built.  run_programs BIN INPUT DIR runs each of them on
# INPUT, keeping its output in DIR/PROGRAM.out; a program that exits with a
# status other than 0 is reported (with the start of its standard error)
# and sets failed=1.  The programs that exited 0 are left in `passed`; the
# caller fails when none is built at all.  check_programs_under SET_LIMIT BIN
# INPUT DIR EXPECTED does the same in a subshell that first runs SET_LIMIT
# (ulimit commands), then compares each passed program's output with the
# file EXPECTED; a failure sets failed=1.
query_programs=(treap_walk treap_walk_pruned sets_walk block_sweep)

run_programs() {
  local bin=$1 input=$2 dir=$3 p rc
  passed=()
  local ran=0
  for p in "${query_programs[@]}"; do
    [ -x "$bin/$p" ] || continue
    ran=$((ran + 1))
    "$bin/$p" <"$input" >"$dir/$p.out" 2>"$dir/$p.err"
    rc=$?
    if [ $rc -ne 0 ]; then
      echo "FAIL $p: exit status $rc"; head -c 2000 "$dir/$p.err"; echo; failed=1
    else
      passed+=("$p")
    fi
  done
  [ $ran -gt 0 ] || { echo "FAIL no query program in $bin"; exit 1; }
}

check_programs_under() {
  local set_limit=$1 bin=$2 input=$3 dir=$4 expected=$5 p
  rm -f "$dir/passed"
  # The status of the subshell that holds the limit carries its failures out.
  (eval "$set_limit" || exit 1; run_programs "$bin" "$input" "$dir"; echo "${passed[*]}" >"$dir/passed"; exit $failed) ||
    failed=1
  for p in $(cat "$dir/passed" 2>/dev/null); do
    if cmp -s "$expected" "$dir/$p.out"; then
      echo "$p: right answers"
    else
      echo "FAIL $p: wrong answers"; failed=1
    fi
  done
}
