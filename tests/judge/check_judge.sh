#!/usr/bin/env bash
# judge's verdicts on tiny hand-made solutions, filed by the verdict each
# must get (solutions/<verdict folder>/): one right, one wrong, one that
# crashes, one that spins, one that sleeps (TLE by wall clock, on each of its
# runs), one that takes 200 MiB, one that prints for ever; every expectation
# must be met.  A right one whose first run is stopped from outside
# (SIGSTOP) for longer than the wall-clock limit gets the verdict of its
# rerun.  Then what must not be a verdict: a source that does not compile,
# an answer file check cannot read, a missing test folder, and expectations
# that are not met (among them one that the first failing test and the
# verdicts over all tests read otherwise); packages whose submissions share
# a stem or that cannot be read; a solution named 1.cpp.
# usage: check_judge.sh BIN_DIR FIXTURE_DIR
set -u
bin=$1 dir=$2
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
s=$dir/solutions

"$bin/judge" -t 0.5 -m 100 -j 4 --task query --report "$tmp/report.md" "$dir/set" \
  "$s"/accepted/echo_sample.cpp "$s"/wrong_answer/off_by_one.cpp "$s"/run_time_error/crash.cpp "$s"/run_time_error/chatter.cpp \
  "$s"/time_limit_exceeded/spin.cpp "$s"/time_limit_exceeded/sleep.sh "$s"/memory_limit_exceeded/hog.cpp \
  treap_walk=AC shuffle_split=AC >"$tmp/out" 2>"$tmp/err"
rc=$?
[ $rc -eq 0 ] || fail "judge on the fixture: exit $rc; $(cat "$tmp/out" "$tmp/err")"
# The summary rows: solution, verdict, expectation.
for want in "echo_sample AC AC: met" "off_by_one WA WA: met" "crash RTE RTE: met" "chatter RTE RTE: met" "spin TLE TLE: met" \
  "hog MLE MLE: met" "treap_walk AC AC: met" "shuffle_split AC AC: met"; do
  read -r name verdict expect <<<"$want"
  grep -Eq "^$name +$verdict +$expect" "$tmp/out" || fail "no summary row '$want' in: $(cat "$tmp/out")"
  grep -q "^| $name | $verdict | $expect |" "$tmp/report.md" || fail "no Markdown row for '$want'"
done
grep -q "^| split/01 |" "$tmp/report.md" || fail "the report has no row of the split test"
grep -q "judge: chatter 01: RTE .*output limit of 64 MiB reached" "$tmp/err" || fail "chatter: no output limit"
# The spinner is stopped by its processor-time limit well before the guard;
# the sleeper by the guard, on its first run and on both reruns, alone.
grep -q "judge: sleep.sh 01: TLE by wall clock [0-9.]*s (wall 2\.[0-9]*s) [0-9]*M on run 3 (stopped by the wall-clock guard at 2\.[0-9]* s of wall-clock time with [0-9.]* s of processor time (limit 0.5 s) on each of its 3 runs)" "$tmp/err" ||
  fail "sleep.sh: no TLE by wall clock: $(grep sleep.sh "$tmp/err")"
for want in "sleep.sh +TLE by wall clock \(1 test rerun\) +TLE: met"; do
  grep -Eq "^$want" "$tmp/out" || fail "no summary row '$want' in: $(cat "$tmp/out")"
done
grep -q '| TLE by wall clock [0-9.]*s (wall 2\.[0-9]*s) [0-9]*M on run 3 |' "$tmp/report.md" &&
  grep -q '"on run N": the wall-clock guard stopped' "$tmp/report.md" || fail "the report does not say which verdicts needed a rerun: $(cat "$tmp/report.md")"

# A right solution whose first run is stopped from outside (SIGSTOP) for
# longer than its wall-clock limit (5 s: twice 2 s plus 1 s), then let go
# (SIGCONT; the guard has killed it by then): judged by what its rerun does.
# Each run waits to be found, so a slow stopper on a busy machine has the
# whole wall limit to find it; the name is this test's own, so that no
# other process is found.
starve=starve$$
mkdir "$tmp/accepted" && sed "s/STARVE_NAME/$starve/" "$dir/starved.cpp" >"$tmp/accepted/starved.cpp"
stopper() {
  local pid seen=
  while [ ! -e "$tmp/judged" ]; do
    for pid in $(pgrep -x "$starve"); do
      case " $seen " in *" $pid "*) continue ;; esac
      if [ -z "$seen" ]; then
        kill -STOP "$pid" && echo "$pid" >"$tmp/stopped"
        (sleep 6; kill -CONT "$pid" 2>/dev/null) &
      else
        kill -USR1 "$pid" 2>/dev/null
      fi
      seen="$seen $pid"
    done
    sleep 0.05
  done
  wait
}
stopper &
stopper_pid=$!
"$bin/judge" -t 2 -m 100 --task query --report "$tmp/starved.md" "$dir/set" "$tmp/accepted/starved.cpp" \
  >"$tmp/out" 2>"$tmp/err"
rc=$?
touch "$tmp/judged" && wait $stopper_pid
[ $rc -eq 0 ] || fail "judge on the stopped solution: exit $rc; $(cat "$tmp/out" "$tmp/err")"
[ -s "$tmp/stopped" ] || fail "the stopper found no run named $starve"
grep -q "judge: starved 01: AC .* on run 2$" "$tmp/err" || fail "starved: not judged on its rerun: $(grep starved "$tmp/err")"
grep -Eq "^starved +AC \(1 test rerun\) +AC: met" "$tmp/out" || fail "no summary row of the stopped solution: $(cat "$tmp/out")"
grep -q '^| starved | AC (1 test rerun) | AC: met |' "$tmp/starved.md" || fail "the report has no row of the stopped solution: $(cat "$tmp/starved.md")"

expect_status() {
  local want=$1 what=$2
  shift 2
  "$bin/judge" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  [ $rc -eq "$want" ] || fail "$what: exit $rc, want $want; $(cat "$tmp/err")"
}
expect_status 1 "a crash expected to pass" -t 0.5 --task query "$dir/set" "$s/run_time_error/crash.cpp=AC"
grep -q "crash .*RTE .*AC: NOT MET, expected AC, but got RTE" "$tmp/out" || fail "unmet expectation not shown"
expect_status 1 "a wrong solution that passes every test" -t 0.5 --task query "$dir/set" "$s/accepted/echo_sample.cpp=WA"
# The first failing test decides: WA on 01, a crash on 02 is WA, and an
# expectation of either is unmet, since the other reading disagrees.
mkdir "$tmp/two" && cp "$dir/set/01.in" "$dir/set/01.ans" "$tmp/two/" && printf '1 1 0\n1 1 1\n' >"$tmp/two/02.in" &&
  printf '1\n' >"$tmp/two/02.ans"
expect_status 1 "WA first, a crash later" --task query --report "$tmp/two.md" "$tmp/two" \
  "$dir/wa_then_crash.cpp=RTE" "$dir/wa_then_crash.cpp=WA"
grep -Eq "^wa_then_crash +WA +RTE: NOT MET, expected RTE, but got WA at the first failing test" "$tmp/out" ||
  fail "WA first and RTE later is not WA: $(cat "$tmp/out")"
grep -Eq "^wa_then_crash#2 +WA +WA: NOT MET, WA at the first failing test, but RTE on a later one" "$tmp/out" ||
  fail "an RTE after the first failure is not shown: $(cat "$tmp/out")"
# A source that does not compile is CE, its compiler's first lines in the
# report; the others are still judged.
expect_status 0 "a source that does not compile" --task query --report "$tmp/ce.md" "$dir/set" "$dir/broken.cpp=CE" \
  treap_walk=ok
grep -Eq "^broken +CE +CE: met" "$tmp/out" && grep -Eq "^treap_walk +AC +AC: met" "$tmp/out" ||
  fail "CE beside an accepted solution: $(cat "$tmp/out")"
grep -q "broken.cpp:.*error" "$tmp/out" && grep -q "broken.cpp:.*error" "$tmp/ce.md" ||
  fail "the compiler's lines are not in the report: $(cat "$tmp/out" "$tmp/ce.md")"
mkdir "$tmp/set" && cp "$dir/set/01.in" "$tmp/set/" && printf '2\n02\n' >"$tmp/set/01.ans"
expect_status 3 "an answer file check rejects" "$tmp/set" treap_walk
grep -q "check failed" "$tmp/err" || fail "check's judge error not named: $(cat "$tmp/err")"
expect_status 2 "a missing test folder" "$tmp/none" treap_walk
expect_status 2 "a missing solution" "$dir/set" "$tmp/none.cpp"
expect_status 2 "-j 0" -j 0 "$dir/set" treap_walk
# A compiler outside the system folders, which alone the compile box shows.
printf '#!/bin/sh\nexec g++ "$@"\n' >"$tmp/cxx" && chmod +x "$tmp/cxx"
expect_status 2 "--cxx outside the system folders" --cxx "$tmp/cxx" --task query "$dir/set" "$s/accepted/echo_sample.cpp"
grep -q "not in the system folders" "$tmp/err" || fail "--cxx outside the system folders not named: $(cat "$tmp/err")"
# A package: two submissions with one stem each get an executable of their
# own; a value problem.yaml cannot mean and a missing submissions/ are judge
# errors naming the file and the key.
p=$tmp/pkg
mkdir -p "$p/data/secret" "$p/input_validators/any" "$p/submissions/accepted" "$p/submissions/wrong_answer"
printf 'name: two stems\n' >"$p/problem.yaml"
printf '1\n' >"$p/data/secret/1.in" && printf '1\n' >"$p/data/secret/1.ans"
printf '#!/bin/sh\nexit 42\n' >"$p/input_validators/any/run" && chmod +x "$p/input_validators/any/run"
printf '#include <cstdio>\nint main() { std::puts("1"); }\n' >"$p/submissions/accepted/ok.cpp"
cp "$p/submissions/accepted/ok.cpp" "$p/submissions/wrong_answer/x.cc"
printf '#include <cstdio>\nint main() { std::puts("2"); }\n' >"$p/submissions/wrong_answer/x.cpp"
# x.cc is right, so it alone is out of its folder; one executable for both
# would make both right or both wrong.
expect_status 1 "a package with submissions x.cpp and x.cc" "$p"
grep -q "wrong_answer/x.cc: .*expected WA" "$tmp/out" && ! grep -q "pkg: submissions/wrong_answer/x.cpp:" "$tmp/out" \
  || fail "the package with two stems: $(cat "$tmp/out")"
printf 'name: lots\nlimits:\n  memory: lots\n' >"$p/problem.yaml"
expect_status 3 "memory: lots" "$p"
grep -q "problem.yaml: limits.memory wants a number" "$tmp/out" || fail "memory: lots not named: $(cat "$tmp/out")"
printf 'name: two stems\n' >"$p/problem.yaml" && rm -r "$p/submissions"
expect_status 3 "a package without submissions/" "$p"
grep -q "submissions: missing" "$tmp/out" || fail "missing submissions/ not named: $(cat "$tmp/out")"
# A solution named 1.cpp, as a run folder would be named.
cp "$s/accepted/echo_sample.cpp" "$tmp/1.cpp"
expect_status 0 "a solution named 1.cpp" --task query "$dir/set" "$tmp/1.cpp=AC"
"$bin/judge" --help >"$tmp/out" || fail "--help: exit $?"
grep -q "^Example" "$tmp/out" || fail "--help has no example"
[ $failed -eq 0 ] && echo "judge gives every verdict as expected"
exit $failed
