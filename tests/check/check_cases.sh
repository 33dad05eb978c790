#!/usr/bin/env bash
# Runs check over the table of cases.txt in one calling convention.
#   package: as an output validator (output on standard input), the whole
#            table, then outputs too big for a table (a token of 20 MB, a
#            million answers too many, random bytes) and the faults of the
#            call itself (bad MODE, empty or missing feedback folder, closed
#            standard input)
#   testlib STATUS: as a testlib checker (output as a file), the cases whose
#            testlib status is STATUS, each called as INPUT OUTPUT ANSWER,
#            then with a RESULT_FILE, then with RESULT_FILE -appes
#   ncmp WORK_DIR CXX: testlib's own ncmp, built with CXX in WORK_DIR from
#            the testlib that TESTLIB_DIR names, on the query cases: its
#            exit status must be the table's testlib status, and its result
#            files of the same form as check's (skipped, exit 77, without
#            TESTLIB_DIR)
#   cms WORK_DIR CXX UPLOADS: the testlib upload files of check (UPLOADS/
#            versionwalks/check.cpp for the query task, tworings/ for the
#            split task) built in WORK_DIR as CMS's loader builds a checker
#            (CXX -x c++ -O2 -static -DCMS), called as CMS calls one (INPUT
#            ANSWER OUTPUT): testlib status 0 must give the outcome 1.0, 1
#            and 2 give 0.0 (with CMS's stock message, and the reason for the
#            jury), 3 exit 1 with the reason
# Each case must get the expected exit status and reason.
# usage: check_cases.sh BIN_DIR TABLE package|testlib STATUS|ncmp WORK_DIR CXX|cms WORK_DIR CXX UPLOADS
set -u
bin=$1 table=$2 convention=$3 only=${4:-} cxx=${5:-} uploads=${6:-}
ncmp=
if [ "$convention" = cms ]; then
  mkdir -p "$only"
  for problem in versionwalks tworings; do
    "$cxx" -x c++ -O2 -static -DCMS -o "$only/$problem-check" "$uploads/$problem/check.cpp" 2>"$only/build.log" ||
      { echo "FAIL $uploads/$problem/check.cpp does not build as CMS builds a checker:"; cat "$only/build.log"; exit 1; }
  done
fi
if [ "$convention" = ncmp ]; then
  if [ -z "${TESTLIB_DIR:-}" ]; then
    echo "SKIPPED: testlib's ncmp is not compared: TESTLIB_DIR is not set (it names a folder holding testlib.h and checkers/ncmp.cpp)"
    exit 77
  fi
  for f in testlib.h checkers/ncmp.cpp; do
    [ -f "$TESTLIB_DIR/$f" ] || { echo "FAIL TESTLIB_DIR=$TESTLIB_DIR has no $f"; exit 1; }
  done
  ncmp=$only/ncmp
  if [ ! -x "$ncmp" ] || [ "$TESTLIB_DIR/testlib.h" -nt "$ncmp" ] || [ "$TESTLIB_DIR/checkers/ncmp.cpp" -nt "$ncmp" ]; then
    mkdir -p "$only" && "$cxx" -O2 -std=c++17 -I"$TESTLIB_DIR" "$TESTLIB_DIR/checkers/ncmp.cpp" -o "$ncmp.new" 2>"$only/ncmp.log" &&
      mv "$ncmp.new" "$ncmp" || { echo "FAIL cannot build ncmp:"; cat "$only/ncmp.log"; exit 1; }
  fi
  echo "testlib's ncmp: $("$ncmp" --help 2>&1 | grep -m1 -o 'TESTLIB [0-9.]*')"
fi
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/fb"
failed=0 ran=0

fail() {
  echo "FAIL $1"
  failed=1
}

# expect NAME STATUS REASON MODE: runs check on $tmp/in, $tmp/ans and $tmp/out
# as an output validator.
expect() {
  local name=$1 status=$2 reason=$3 mode=$4 rc said
  rm -f "$tmp/fb/judgemessage.txt"
  "$bin/check" "$tmp/in" "$tmp/ans" "$tmp/fb/" "$mode" <"$tmp/out" >"$tmp/stdout" 2>"$tmp/stderr"
  rc=$?
  ran=$((ran + 1))
  if [ "$rc" = 42 ] || [ "$rc" = 43 ]; then
    said=$(cat "$tmp/fb/judgemessage.txt" 2>/dev/null)
    if [ "$(cat "$tmp/stdout")" != "$([ "$rc" = 42 ] && echo accepted || echo wrong answer): $said" ]; then
      fail "$name: standard output '$(cat "$tmp/stdout")' does not repeat judgemessage.txt '$said'"
      return
    fi
  else
    said=$(cat "$tmp/stderr")
  fi
  if [ "$rc" != "$status" ] || [[ "$said" != *"$reason"* ]]; then
    fail "$name: exit $rc, said: $said"
    echo "     want: exit $status, a reason with: $reason"
  fi
}

words=("ok" "wrong answer" "wrong output format" "FAIL")
outcomes=(accepted wrong-answer presentation-error fail)

# The message as testlib's -appes result file holds it.
xml_text() {
  local s=${1//&/&amp;}
  s=${s//</&lt;} s=${s//>/&gt;} s=${s//\"/&quot;}
  printf '%s' "$s"
}

# expect_testlib NAME STATUS REASON MODE: the same as a testlib checker, with
# standard input closed; one line on standard error, starting with the word
# of the status, and nothing on standard output.  Then again with a result
# file, plain and -appes: the same status and line, and the file as testlib
# writes it.
expect_testlib() {
  local name=$1 status=$2 reason=$3 mode=$4 rc said form message want
  for form in none plain appes; do
    rm -f "$tmp/result"
    local extra=()
    [ $form = none ] || extra=("$tmp/result")
    [ $form = appes ] && extra+=(-appes)
    "$bin/check" --task "$mode" "$tmp/in" "$tmp/out" "$tmp/ans" "${extra[@]}" <&- >"$tmp/stdout" 2>"$tmp/stderr"
    rc=$?
    ran=$((ran + 1))
    said=$(cat "$tmp/stderr")
    if [ "$rc" != "$status" ] || [[ "$said" != "${words[$status]} "*"$reason"* ]] ||
       [ "$(wc -l <"$tmp/stderr")" != 1 ] || [ -s "$tmp/stdout" ]; then
      fail "$name (result file: $form): exit $rc, said: $said$(cat "$tmp/stdout")"
      echo "     want: exit $status, one line: ${words[$status]} ...$reason"
      return
    fi
    message=${said#"${words[$status]} "}
    case $form in
      plain) want=$message ;;
      appes) want="<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"${outcomes[$status]}\">$(xml_text "$message")</result>"$'\n' ;;
      *) continue ;;
    esac
    if [ "$(cat "$tmp/result"; echo .)" != "$want." ]; then
      fail "$name: the $form result file holds '$(cat "$tmp/result" 2>&1)', want '$want'"
      return
    fi
  done
}

# expect_ncmp NAME STATUS: testlib's ncmp on the case gives STATUS, and its
# -appes result file has the form of check's.
expect_ncmp() {
  local name=$1 status=$2 rc form
  rm -f "$tmp/result" "$tmp/ours"
  "$ncmp" "$tmp/in" "$tmp/out" "$tmp/ans" "$tmp/result" -appes >/dev/null 2>"$tmp/stderr"
  rc=$?
  "$bin/check" --task query "$tmp/in" "$tmp/out" "$tmp/ans" "$tmp/ours" -appes 2>/dev/null
  ran=$((ran + 1))
  form='^<\?xml version="1\.0" encoding="windows-1251"\?><result outcome = "'${outcomes[$status]}'">.*</result>$'
  if [ "$rc" != "$status" ]; then
    fail "$name: testlib's ncmp gives exit $rc: $(cat "$tmp/result" 2>/dev/null)"
  elif ! LC_ALL=C grep -Eq "$form" "$tmp/result" || ! LC_ALL=C grep -Eq "$form" "$tmp/ours" ||
       [ "$(wc -l <"$tmp/result")" != 1 ] || [ "$(wc -l <"$tmp/ours")" != 1 ]; then
    fail "$name: the result files differ in form: ncmp's '$(cat "$tmp/result")', check's '$(cat "$tmp/ours")'"
  fi
}

# expect_cms NAME STATUS REASON MODE: the case judged by the CMS build of the
# task's checker, its testlib STATUS read as CMS's outcome.
expect_cms() {
  local name=$1 status=$2 reason=$3 mode=$4 rc problem=versionwalks want message
  [ "$mode" = split ] && problem=tworings
  "$only/$problem-check" "$tmp/in" "$tmp/ans" "$tmp/out" <&- >"$tmp/stdout" 2>"$tmp/stderr"
  rc=$?
  ran=$((ran + 1))
  if [ "$status" = 3 ]; then
    [ $rc = 1 ] && [[ "$(cat "$tmp/stderr")" == "FAIL "*"$reason"* ]] && [ ! -s "$tmp/stdout" ] && return
    fail "$name (CMS): exit $rc, said: $(cat "$tmp/stdout" "$tmp/stderr"); want exit 1, FAIL ...$reason"
    return
  fi
  want=1.0 message=success
  [ "$status" = 0 ] || want=0.0 message=wrong
  if [ $rc != 0 ] || [ "$(cat "$tmp/stdout")" != $want ] || [ "$(sed -n 1p "$tmp/stderr")" != "translate:$message" ] ||
     [[ "$(sed -n 2p "$tmp/stderr")" != "ADMIN_MESSAGE: "*"$reason"* ]] || [ "$(wc -l <"$tmp/stderr")" != 2 ]; then
    fail "$name (CMS): exit $rc, outcome '$(cat "$tmp/stdout")', said: $(cat "$tmp/stderr")"
    echo "     want: exit 0, outcome $want, translate:$message, ADMIN_MESSAGE: ...$reason"
  fi
}

# put FIELD FILE: the case's file from its printf format; <none>: no file.
put() {
  rm -f "$2"
  [ "$1" = "<none>" ] || printf -- "$1" >"$2"
}

while IFS= read -r line; do
  case "$line" in '' | '#'*) continue ;; esac
  IFS='|' read -r mode input answer output status tl_status reason <<<"$line"
  mode=${mode% } input=${input# } input=${input% } answer=${answer# } answer=${answer% }
  output=${output# } output=${output% } status=${status// /} tl_status=${tl_status// /} reason=${reason# }
  put "$input" "$tmp/in"
  put "$answer" "$tmp/ans"
  put "$output" "$tmp/out"
  if [ "$convention" = package ]; then
    [ "$status" = - ] || expect "$line" "$status" "$reason" "$mode"
  elif [ "$convention" = ncmp ]; then
    [ "$mode" = query ] && expect_ncmp "$line" "$tl_status"
  elif [ "$convention" = cms ]; then
    [ "$output" = "<none>" ] || expect_cms "$line" "$tl_status" "$reason" "$mode"
  elif [ "$tl_status" = "$only" ]; then
    expect_testlib "$line" "$tl_status" "$reason" "$mode"
  fi
done <"$table"

if [ "$convention" = package ]; then
  printf '6 0 0\n1 2 3 4 5 6\n' >"$tmp/in"
  printf -- '-1\n' >"$tmp/ans"
  head -c 20000000 /dev/zero | tr '\0' 7 >"$tmp/out"
  expect "a 20 MB number" 43 "the first ring's size: 777777777777777777777777... (20000000 bytes) is beyond 64 bits" split
  head -c 3000000 /dev/urandom | tr -d '\t\n\v\f\r ' | sed '1s/^/x/' >"$tmp/out"
  expect "random bytes" 43 "the first ring's size: 'x" split
  printf '1\n2\n' >"$tmp/ans"
  { printf '1 2\n'; yes 3 | head -n 1000000; } >"$tmp/out"
  expect "a million extra answers" 43 "extra output: token '3' after all 2 answers" query

  # The faults of the call: exit status, words on standard error, nothing on
  # standard output, no judgemessage.txt.
  # bad_call NAME STATUS WORDS ARGUMENTS...
  bad_call() {
    local name=$1 status=$2 words=$3 rc
    shift 3
    rm -f "$tmp/fb/judgemessage.txt"
    "$bin/check" "$@" <"$tmp/out" >"$tmp/stdout" 2>"$tmp/stderr"
    rc=$?; ran=$((ran + 1))
    if [ $rc -ne "$status" ] || ! grep -q -- "$words" "$tmp/stderr" || [ -s "$tmp/stdout" ] ||
       [ -e "$tmp/fb/judgemessage.txt" ]; then
      fail "$name: exit $rc, said: $(cat "$tmp/stdout" "$tmp/stderr")"
    fi
  }
  printf '1\n2\n' >"$tmp/in"
  bad_call "bad MODE" 2 "^usage: check" "$tmp/in" "$tmp/ans" "$tmp/fb/" sum
  bad_call "empty feedback folder" 2 "FEEDBACK_DIR is empty" "$tmp/in" "$tmp/ans" "" query
  bad_call "missing feedback folder" 1 "cannot write $tmp/missing/judgemessage.txt" \
    "$tmp/in" "$tmp/ans" "$tmp/missing/" query
  bad_call "three arguments, no task" 2 "needs --task" "$tmp/in" "$tmp/out" "$tmp/ans"
  bad_call "a result file, no task" 2 "unknown MODE 'res'" "$tmp/in" "$tmp/out" "$tmp/ans" res
  bad_call "a fifth argument not -appes" 2 "not -appes" --task query "$tmp/in" "$tmp/out" "$tmp/ans" res xml
  bad_call "six arguments" 2 "got 6" --task query "$tmp/in" "$tmp/out" "$tmp/ans" res -appes x
  bad_call "the result file cannot be written" 3 "^FAIL cannot write the result file $tmp/missing/res" \
    --task query "$tmp/in" "$tmp/in" "$tmp/in" "$tmp/missing/res"
  # testlib's own options are taken in the testlib form.
  bad_call "--testset and --group" 0 "^ok 2 answers" --testset t --group g --task query "$tmp/in" "$tmp/in" "$tmp/in"
  # With standard input closed, INPUT (here the same as the answer file)
  # must not be read as the output.
  "$bin/check" "$tmp/in" "$tmp/in" "$tmp/fb/" query <&- >"$tmp/stdout" 2>"$tmp/stderr"
  rc=$?; ran=$((ran + 1))
  [ $rc -eq 1 ] && grep -q "standard input is closed" "$tmp/stderr" ||
    fail "closed standard input: exit $rc, said: $(cat "$tmp/stdout" "$tmp/stderr")"
  "$bin/check" --help >"$tmp/stdout" 2>&1
  rc=$?; ran=$((ran + 1))
  [ $rc -eq 0 ] && grep -q "^Examples:" "$tmp/stdout" || fail "--help: exit $rc"
fi

[ $ran -gt 3 ] || { echo "no cases read from $table"; exit 1; }
[ $failed -eq 0 ] && echo "$ran cases pass"
exit $failed
