#!/usr/bin/env bash
# Builds the quick test set, writes both problem packages from it, checks
# their file rules and zips (DOMjudge's import rules too, and the statement
# PDF rendered again to the same bytes), and has judge read each package: build its
# validators, validate every input and judge every submission (the table
# and --report too).  Then two
# broken copies that judge must reject: an accepted submission filed
# under wrong_answer/, and an input that its validator refuses (and, between
# them, one it must pass: the two-rings package without validator_flags).
# The CMS and Polygon layouts are checked by their readers' rules, and the
# memory-limit solution looked for in each.
#
#   check_quick_package.sh BIN_DIR WORK_DIR
#
# BIN_DIR is the build's bin/, with bundles/ and validators/ beside it.  The
# wrong solutions that make-wrong writes go into the packages too.
set -euo pipefail
bin=$1 work=$2
rm -rf "$work" && mkdir -p "$work"

"$bin/make-wrong" "$work/wrong" 2> "$work/wrong.log" || { cat "$work/wrong.log"; exit 1; }
"$bin/make-tests" "$work/tests" --quick --package "$work/packages" --wrong "$work/wrong" \
  2> "$work/write.log" || { cat "$work/write.log"; exit 1; }
pk=$work/packages
"$bin/check-package" "$pk/versionwalks" "$pk/tworings" --zip "$pk/versionwalks.zip" --zip "$pk/tworings.zip" \
  "$pk"/cms/* "$pk/polygon/versionwalks" "$pk/polygon/tworings" \
  --zip "$pk/polygon/versionwalks.zip" --zip "$pk/polygon/tworings.zip"
# The CMS and Polygon layouts, and copies broken one way each.
python3 "$(dirname "$0")/check_layouts.py" "$bin" "$pk" "$work/layouts"
# The memory-limit solution is in every package that carries solutions,
# under its system's verdict, and CMS's notes say why it carries none.
mle=sets_walk-larger_into_smaller.cpp
[ -f "$pk/versionwalks/submissions/run_time_error/$mle" ] && [ -f "$pk/polygon/versionwalks/solutions/$mle" ] &&
  grep -q "<solution tag=\"memory-limit-exceeded\">" "$pk/polygon/versionwalks/problem.xml" &&
  grep -q "^# CMS's loaders read no solutions: .*$mle" "$pk/cms/versionwalks/task.yaml" &&
  grep -q "$mle: RTE -> submissions/run_time_error/ (made to run out of memory" "$work/write.log" &&
  grep -q "cms/versionwalks: no solutions carried (.*the memory-limit one $mle among them)" "$work/write.log" ||
  { echo "the memory-limit solution is not filed under each system's verdict, or not said so"; exit 1; }
# The zips as DOMjudge's import reads them, and the progress of the judging.
python3 "$(dirname "$0")/check_domjudge.py" "$work/write.log" "$pk/versionwalks.zip" "$pk/tworings.zip"
grep -Eq '^make-tests: tworings: submission [0-9]+ of [0-9]+ \(shuffle_split.cpp\), sample/01: AC \(' "$work/write.log" ||
  { echo "no progress lines while judging:"; head -40 "$work/write.log"; exit 1; }
# The statement's PDF is the same bytes when rendered again.
if command -v lualatex > /dev/null; then
  rm -rf "$work/again" && cp -a "$pk/tworings" "$work/again" && rm "$work/again/problem_statement/problem.pdf"
  PYTHONPATH=$bin python3 -c 'import sys; from vwtools.publish import statement_pdf
sys.exit(statement_pdf.render(sys.argv[1]))' "$work/again"
  cmp "$pk/tworings/problem_statement/problem.pdf" "$work/again/problem_statement/problem.pdf"
fi
"$bin/judge" -j "$(nproc)" "$pk/versionwalks"
"$bin/judge" -j "$(nproc)" --report "$work/tworings.md" "$pk/tworings" > "$work/tworings.out"
# The per-test table (samples first) and the summary, on the terminal and in
# the report.
grep -Eq '^sample/01 +AC ' "$work/tworings.out" || { echo "no per-test table:"; cat "$work/tworings.out"; exit 1; }
grep -Eq '^wrong_answer/shuffle_split-ring_of_two +WA +WA: met' "$work/tworings.out" ||
  { echo "no summary row of ring_of_two:"; cat "$work/tworings.out"; exit 1; }
grep -q '^| secret/03 | AC ' "$work/tworings.md" && grep -q '^| accepted/shuffle_split | AC | AC: met |' "$work/tworings.md" ||
  { echo "--report lacks the table or the summary:"; cat "$work/tworings.md"; exit 1; }

# tests.txt names what each test catches, and the manifest still holds.
grep -qE '^split/[0-9]+: .*; catches .*shuffle_split-ring_of_two \(WA\)' "$work/tests/tests.txt" ||
  { echo "tests.txt does not say which test catches shuffle_split-ring_of_two:"; cat "$work/tests/tests.txt"; exit 1; }
grep -qE '^[0-9]+: .*; catches .*treap_walk-walk_order \(WA\)' "$work/tests/tests.txt" ||
  { echo "tests.txt does not say which test catches treap_walk-walk_order"; exit 1; }
(cd "$work/tests" && sha256sum --quiet -c SHA256SUMS)

# The samples: the walkthrough and the forked log, and the two shuffle
# examples with answers; none of them again among the secret tests.
cmp "$pk/versionwalks/data/sample/01.in" "$(dirname "$0")/../../samples/walkthrough.in"
cmp "$pk/versionwalks/data/sample/02.in" "$(dirname "$0")/../../samples/forks.in"
[ "$(cat "$pk/versionwalks/data/sample/02.ans")" = "$(printf '3\n5\n-1\n3\n3')" ]
[ "$(ls "$pk/versionwalks/data/sample")" = "$(printf '01.ans\n01.in\n02.ans\n02.in')" ]
[ ! -e "$pk/versionwalks/data/secret/01.in" ] && [ ! -e "$pk/tworings/data/secret/02.in" ]
[ "$(cat "$pk/tworings/data/sample/01.in")" = "$(printf '6 0 0\n1 2 3 4 5 6')" ]
[ "$(cat "$pk/tworings/data/sample/02.in")" = "$(printf '5 0 0\n1 2 3 2 3')" ]
[ "$(ls "$pk/tworings/data/sample")" = "$(printf '01.ans\n01.in\n02.ans\n02.in')" ]

# Expects judge to reject the package $1 with a message holding $2.
rejects() {
  local out
  if out=$("$bin/judge" -j "$(nproc)" "$1" 2>/dev/null); then
    echo "judge accepts $1, which should fail: $2"; exit 1
  fi
  grep -qF -- "$2" <<< "$out" || { echo "judge's report on $1 lacks '$2':"; echo "$out"; exit 1; }
}

# Only the fast split package is copied for the broken cases.
bad=$work/broken/tworings
mkdir -p "$work/broken" && cp -a "$pk/tworings" "$bad"
mkdir -p "$bad/submissions/wrong_answer"
cp "$bad/submissions/accepted/shuffle_split.cpp" "$bad/submissions/wrong_answer/"
rejects "$bad" "submissions/wrong_answer/shuffle_split.cpp: expected WA, but got AC only"
rm -r "$bad/submissions/wrong_answer"
# A reader that drops validator_flags still judges the split task.
sed -i '/^validator_flags:/d' "$bad/problem.yaml"
"$bin/judge" -j "$(nproc)" "$bad" > "$work/noflags.out" ||
  { echo "judge fails the two-rings package without validator_flags:"; cat "$work/noflags.out"; exit 1; }
printf '6 0 0\n1 2 3 4 5 6 7\n' > "$bad/data/secret/03.in"
rejects "$bad" "data/secret/03.in: validate exits 43"
echo "package: both packages written, checked and judged; the broken copies rejected"
