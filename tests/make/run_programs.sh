# Sourced by the scripts that run one generated test through every query
# program that is built.  run_programs BIN INPUT DIR runs each of them on
# INPUT, keeping its output in DIR/PROGRAM.out; a program that exits with a
# status other than 0 is reported (with the start of its standard error)
# and sets failed=1.  The programs that exited 0 are left in `passed`; the
# caller fails when none is built at all.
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
