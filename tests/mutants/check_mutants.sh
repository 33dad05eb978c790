#!/usr/bin/env bash
# mutants on a small right solution of the query task (tiny_walk.cpp) and
# two tests (set/) none of whose answers is -1.  Each judging mode kills
# what only it can show: a reservation grown past the memory limit (only
# under the limit as address space), a deep recursion left on an 8 MiB main
# stack (only there), a read one past a one-value array (only the
# sanitizer build); mutants of equal object code are judged once; a mutant
# that changes an answer dies on the first test that shows it.  A survivor
# is equivalent only with a recorded reason or after stress --full finds
# no difference, a missing test when stress --full finds one, and "not
# shown equivalent" without either, counted against the score.  stress is
# a stand-in here (the real one at full size takes minutes a survivor).
# Usage: check_mutants.sh BIN_DIR THIS_DIR
set -u
BIN=$1
HERE=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  echo "---- report"
  cat "$report"
  echo "---- stderr"
  tail -20 "$work/err"
  exit 1
}
has() { grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks: $2"; }
# The report's line of one mutant: its survivor entry, or its row.
fate() { grep -E -- "^(- $1,|\\| $1 \\|)" "$report"; }
# A bin folder of the real check and run-limited beside a stand-in stress
# whose --help says $1 ("--full" or not).
fake_bin() {
  fake=$work/bin-$2
  mkdir -p "$fake"
  for tool in check run-limited; do ln -s "$(cd "$BIN" && pwd)/$tool" "$fake/$tool"; done
  sed "s/@HELP@/$1/" > "$fake/stress" <<'END'
#!/usr/bin/env bash
if [ "${1:-}" = --help ]; then echo "usage: stress [--solution PROG_OR_CPP] @HELP@"; exit 0; fi
echo "$*" >> "$(dirname "$0")/calls"
while [ $# -gt 0 ]; do
  case $1 in --keep) keep=$2; shift ;; --solution) solution=$2; shift ;; esac
  shift
done
case $solution in
  *-m0112)
    mkdir -p "$keep" && printf '1 1 0\n1 1 2\n' > "$keep/small-1.in"
    echo "stress: test 1 of 1 fails: gen small 1"
    echo "  $(basename "$solution"): line 1 is \"2\", the reference has \"-1\""
    echo "  kept in $keep/small-1.*"
    exit 1 ;;
  *) echo "stress: 30 tests at full size, no difference on every family"; exit 0 ;;
esac
END
  chmod +x "$fake/stress"
}

cat > "$work/reasons" <<'END'
# one record: program, the line as it is, as the mutant has it, the reason
tiny_walk
- std::vector<std::vector<int>> label(q + 1, std::vector<int>(n));
+ std::vector<std::vector<int>> label(q + 2, std::vector<int>(n));
why: one labelling more than there are operations; the last is never read
END

# 1. A stress without --full: every survivor without a reason is not shown equivalent.
fake_bin "" old
report=$work/report.md
"$BIN/mutants" "$HERE/tiny_walk.cpp" "$HERE/set" --task query --kinds constant,relational -j 3 \
  --reasons "$work/reasons" --keep "$work/inputs" --bin "$work/bin-old" \
  --report "$report" > "$work/out" 2> "$work/err"
status=$?
[ "$status" = 1 ] || fail "exit status $status, want 1 (survivors not shown equivalent)"
[ ! -e "$work/bin-old/calls" ] || fail "a stress without --full was run: $(cat "$work/bin-old/calls")"
while IFS='|' read -r mutant want; do
  got=$(fate "$mutant")
  case "$got" in
    *"$want"*) ;;
    *) fail "$mutant: want '$want', report has: ${got:-nothing}" ;;
  esac
done <<'END'
m0032|killed under address space by 01 (RTE: signal 6 (SIGABRT))
m0034|killed under address space by 01 (RTE: signal 6 (SIGABRT)); the same code as m0032
m0028|killed under 8 MiB stack by 01 (RTE: signal 11 (SIGSEGV))
m0058|killed under sanitizer by 01 (RTE: runtime error: load of address
m0060|the same code as m0058
m0076|killed under address space by 01 (WA: answer 2: expected 2, found 1)
m0108|`1` -> `2`; not shown equivalent
m0033|`27` -> `26`; not shown equivalent
m0068|`1` -> `2`; equivalent: reason
END
# The survivors' evidence, shown under each.
section=$(sed -n '/^- m0108,/,/^- m/p' "$report")
case "$section" in
  *"+ int found = -2;"*"stress --full not available"*) ;;
  *) fail "m0108's change or its missing evidence is not shown: $section" ;;
esac
reason=$(sed -n '/^- m0068,/,/^- m/p' "$report" | grep -F 'why it cannot change')
[ "$reason" = "  why it cannot change an answer: one labelling more than there are operations; the last is never read" ] ||
  fail "m0068's reason: $reason"
[ "$(grep -c 'one labelling more' "$report")" = 1 ] || fail "the reason is shown more than once"
# The score is killed / (judged - not compiled - same code - shown equivalent), on stdout as in the report.
row=$(grep -F '| `tiny_walk` |' "$report")
grep -qF -- "$row" "$work/out" || fail "the summary on standard output differs from the report's: $row"
echo "$row" | awk -F' [|] ' '{
  split($2, judged, " "); split($6, killed, " ")
  want = sprintf("%d/%d", killed[1], judged[1] - $3 - $4 - $7 - $8)
  if (index($11, want) != 1) { print "score " $11 ", want " want; exit 1 }
}' || fail "the score does not leave out exactly the same code and the shown equivalent: $row"
echo "mutants: each mode kills what it shows, twins judged once, survivors not shown equivalent without stress --full"

# 2. A stress with --full: a difference is a missing test with its input
# kept and the line that adds it; no difference is equivalent.
fake_bin "[--full]" full
report=$work/full.md
"$BIN/mutants" "$HERE/tiny_walk.cpp" "$HERE/set" --task query --kinds relational -j 3 --bin "$work/bin-full" \
  --keep "$work/found" --report "$report" > "$work/out2" 2> "$work/err"
status=$?
[ "$status" = 1 ] || fail "with stress --full: exit status $status, want 1 (a missing test)"
grep -q -- "--solution .*-m0112 --full --task query" "$work/bin-full/calls" ||
  fail "stress was not asked for --full: $(cat "$work/bin-full/calls")"
section=$(sed -n '/^- m0112,/,/^- m/p' "$report")
case "$section" in
  *"; missing test"*'tiny_walk-m0112: line 1 is "2", the reference has "-1"'*"input: $work/found/tiny_walk-m0112.in"*"add it: make-tests $HERE/set --add $work/found/tiny_walk-m0112.in"*) ;;
  *) fail "m0112 is not shown as a missing test with its input: $section" ;;
esac
cmp -s "$work/found/tiny_walk-m0112.in" <(printf '1 1 0\n1 1 2\n') || fail "the input stress kept is not in --keep"
case "$(fate m0029)" in
  *"; equivalent: stress --full"*) ;;
  *) fail "m0029 is not shown equivalent by stress --full: $(fate m0029)" ;;
esac
# Every survivor but m0112 is shown equivalent; one stress run per object code.
row=$(grep -F '| `tiny_walk` |' "$report")
[ "$(echo "$row" | awk -F' [|] ' '{print $9 "," $10}')" = "1,0" ] || fail "survivors left not shown equivalent: $row"
runs=$(wc -l < "$work/bin-full/calls")
codes=$(grep -E '^- m[0-9]' "$report" | grep -vcF 'the same code as')
[ "$runs" = "$codes" ] || fail "$runs stress runs for $codes survivors of distinct code"
echo "mutants: stress --full makes a survivor equivalent or a missing test with its input"

# 3. --cache: a second run of the same command judges nothing and runs no
# stress, and its report gives every mutant the same fate (a missing
# test's input back in --keep); another test set is judged again.
cached_run() {  # cached_run TESTS REPORT
  "$BIN/mutants" "$HERE/tiny_walk.cpp" "$1" --task query --kinds relational -j 3 --bin "$work/bin-full" \
    --keep "$work/found-$3" --cache "$work/cache" --report "$2" > /dev/null 2> "$work/err"
  status=$?
  [ "$status" = 1 ] || fail "with --cache: exit status $status, want 1 (a missing test)"
}
fates() { grep -E '^(- m[0-9]|\| m[0-9]|\| `tiny_walk`)' "$1"; }
mv "$work/bin-full/run-limited" "$work/bin-full/run-limited.real"
cat > "$work/bin-full/run-limited" <<END
#!/usr/bin/env bash
echo "\$* < \$(readlink /proc/\$\$/fd/0)" >> "$work/runs"
exec "$work/bin-full/run-limited.real" "\$@"
END
chmod +x "$work/bin-full/run-limited"
: > "$work/bin-full/calls"
cached_run "$HERE/set" "$work/first.md" 1
# A mutant's run names its program (tiny_walk-mNNNN); the bare "-m[0-9]" also
# matched a temporary folder whose random name began with m and a digit.
mutant_runs() { grep -c -- 'tiny_walk-m[0-9]' "$work/runs"; }
first_runs=$(mutant_runs)
[ "$(wc -l < "$work/bin-full/calls")" = "$runs" ] || fail "the first run with --cache ran stress $(wc -l < "$work/bin-full/calls") times, not $runs"
cached_run "$HERE/set" "$work/second.md" 2
[ "$(mutant_runs)" = "$first_runs" ] || fail "the second run with --cache judged a mutant again"
[ "$(wc -l < "$work/bin-full/calls")" = "$runs" ] || fail "the second run with --cache ran stress again"
report=$work/second.md
diff <(fates "$work/first.md" | sed "s/found-1/found-N/g") <(fates "$work/second.md" | sed "s/found-2/found-N/g") ||
  fail "the fates read from the cache differ from the fates found"
cmp -s "$work/found-2/tiny_walk-m0112.in" "$work/found/tiny_walk-m0112.in" || fail "the cached missing test's input is not in --keep"
has "$work/second.md" "were read from --cache $work/cache"
# A test added: only it is run, and only by the mutants no earlier test killed.
cp -r "$HERE/set" "$work/set2"
{ cat "$HERE/set/02.in"; echo; } > "$work/set2/03.in"
cp "$HERE/set/02.ans" "$work/set2/03.ans"
cached_run "$work/set2" "$work/third.md" 3
new_runs=$(grep -- 'tiny_walk-m[0-9]' "$work/runs" | tail -n +$((first_runs + 1)))
[ -n "$new_runs" ] || fail "the test added was not run"
echo "$new_runs" | grep -v "set2/03.in" | grep -q . && fail "tests met before were run again: $(echo "$new_runs" | grep -v set2/03.in | head -3)"
diff <(fates "$work/first.md" | sed "s/found-1/found-N/g") <(fates "$work/third.md" | sed "s/found-3/found-N/g") ||
  fail "a test that kills nothing changed a fate"
echo "mutants: --cache keeps every fate for the next run, and a test added is the only one run"

# 4. SIGTERM ends every run at once (a run-limited that takes its time
# stands for a long test) and leaves no process or work folder behind.
slow=$work/bin-slow
mkdir -p "$slow"
for tool in check stress; do cp "$work/bin-full/$tool" "$slow/$tool"; done
cat > "$slow/run-limited" <<END
#!/usr/bin/env bash
sleep 300
END
chmod +x "$slow/run-limited"
TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
TMPDIR=$TMPDIR "$BIN/mutants" "$HERE/tiny_walk.cpp" "$HERE/set" --task query --kinds relational -j 2 --bin "$slow" \
  --keep "$work/found-4" > /dev/null 2> "$work/err" &
pid=$!
for _ in $(seq 100); do pgrep -f "$slow/run-limited" > /dev/null && break; sleep 0.1; done
pgrep -f "$slow/run-limited" > /dev/null || fail "no run started"
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" = 143 ] || fail "stopped by SIGTERM: exit status $status, want 143"
has "$work/err" "mutants: stopped by SIGTERM; every run ended"
sleep 0.5
pgrep -f "$slow/run-limited" > /dev/null && fail "a run outlived mutants: $(pgrep -af "$slow/run-limited")"
[ -z "$(ls -A "$TMPDIR")" ] || fail "mutants left $(ls "$TMPDIR") behind"
echo "mutants: SIGTERM ends every run and leaves nothing behind"
