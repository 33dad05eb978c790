#!/usr/bin/env bash
# mutants on a small right solution of the query task (tiny_walk.cpp) and
# two tests (set/) none of whose answers is -1: a mutant that changes an
# answer is killed by the first test that shows it, with its verdict; the
# mutant that prints -2 for "no such vertex" survives, and is reported either
# unchecked (a build whose stress has no --solution) or with the missing test
# stress found, never as killed or probably equivalent; a reason recorded
# for a survivor is shown with it.  Then, with a stand-in for stress
# --solution that fails every solution, a survivor is a missing test, with
# the input stress kept and the make-tests line that adds it.
# Usage: check_mutants.sh BIN_DIR THIS_DIR
set -u
BIN=$1
HERE=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/reasons" <<'END'
# one record: program, the line as it is, as the mutant has it, the reason
tiny_walk
- std::vector<std::vector<int>> label(q + 1, std::vector<int>(n));
+ std::vector<std::vector<int>> label(q + 2, std::vector<int>(n));
why: one labelling more than there are operations; the last is never read
END

"$BIN/mutants" "$HERE/tiny_walk.cpp" "$HERE/set" --task query --kinds constant,relational -j 2 \
  --stress-cases 5 --reasons "$work/reasons" --keep "$work/inputs" --bin "$BIN" \
  --report "$work/report.md" > "$work/out" 2> "$work/err"
status=$?

fail() {
  echo "FAIL: $*"
  echo "---- report"
  cat "$work/report.md"
  echo "---- stderr"
  tail -20 "$work/err"
  exit 1
}
has() { grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks: $2"; }

[ "$status" = 1 ] || fail "exit status $status, want 1 (a survivor not shown equivalent)"
# Every mutant of the two kinds is judged; none fails to compile.
has "$work/report.md" '| `tiny_walk` | 42 (42) | 0 | 0 |'
has "$work/out" '| `tiny_walk` | 42 (42) | 0 | 0 |'
# for (int v = 1; ...) label[0][v] = v: vertices 1 and 2 (labels 0 and 1)
# already apart, so the sample's query answers 1: the first test says so.
has "$work/report.md" '| m0021 | 11 | constant | `0` -> `1` | killed by 01 (WA: answer 2: expected 2, found 1) |'
# found = -2 is never printed by these tests.
survivor=$(grep -A 20 -F -- '- m0053, line 19, constant: `1` -> `2`;' "$work/report.md" | sed '/^- m0057/,$d')
[ -n "$survivor" ] || fail "m0053 (int found = -2) is not among the survivors"
case "$survivor" in
  *"; not checked"*"stress --solution not available"*) ;;
  *"; missing test"*"add it: make-tests $HERE/set --add "*) ;;
  *) fail "m0053 is neither unchecked nor shown a missing test: $survivor" ;;
esac
case "$survivor" in
  *"+ int found = -2;"*) ;;
  *) fail "m0053's mutated line is not shown: $survivor" ;;
esac
# The recorded reason is shown with its survivor, and only there.
reason=$(grep -A 8 -F -- '- m0013, line 10, constant:' "$work/report.md" | grep -F 'why it cannot change')
[ "$reason" = "  why it cannot change an answer: one labelling more than there are operations; the last is never read" ] ||
  fail "m0013's reason: $reason"
[ "$(grep -c 'one labelling more' "$work/report.md")" = 1 ] || fail "the reason is shown more than once"
echo "mutants: killed, survivor and reason reported as expected"

# A survivor that stress shows wrong: with a stand-in for stress --solution
# that fails every solution on one kept input, the survivor is reported as
# a missing test, its input is copied into --keep and the line that adds it
# is shown.
fake="$work/bin"
mkdir -p "$fake"
for tool in check run-limited gen; do ln -s "$(cd "$BIN" && pwd)/$tool" "$fake/$tool"; done
cat > "$fake/stress" <<'END'
#!/usr/bin/env bash
if [ "${1:-}" = --help ]; then echo "usage: stress [--solution PROG_OR_CPP]"; exit 0; fi
while [ $# -gt 0 ]; do
  case $1 in --keep) keep=$2; shift ;; --solution) solution=$2; shift ;; esac
  shift
done
mkdir -p "$keep" && printf '1 1 0\n1 1 2\n' > "$keep/small-1.in"
echo "stress: test 1 of 1 fails: gen small 1"
echo "  $(basename "$solution"): line 1 is \"-2\", brute has \"-1\""
echo "  kept in $keep/small-1.*"
exit 1
END
chmod +x "$fake/stress"
"$BIN/mutants" "$HERE/tiny_walk.cpp" "$HERE/set" --task query --kinds constant -j 2 --bin "$fake" \
  --keep "$work/found" --report "$work/found.md" > "$work/out2" 2> "$work/err2"
status=$?
[ "$status" = 1 ] || fail "with a failing stress: exit status $status, want 1"
survivor=$(grep -A 12 -F -- '- m0053, line 19, constant: `1` -> `2`; missing test' "$work/found.md")
case "$survivor" in
  *'tiny_walk-m0053: line 1 is "-2", brute has "-1"'*"input: $work/found/tiny_walk-m0053.in"*"add it: make-tests $HERE/set --add $work/found/tiny_walk-m0053.in"*) ;;
  *) fail "m0053 is not shown as a missing test with its input: $survivor" ;;
esac
cmp -s "$work/found/tiny_walk-m0053.in" <(printf '1 1 0\n1 1 2\n') || fail "the input stress kept is not in --keep"
# Every survivor went through stress: none is left unchecked.
row=$(grep -F '| `tiny_walk` |' "$work/found.md")
[ "$(echo "$row" | awk -F' [|] ' '{print $8}')" = 0 ] || fail "survivors left unchecked: $row"
echo "mutants: a survivor stress shows wrong is reported with its input"
