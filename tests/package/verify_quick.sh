#!/usr/bin/env bash
# The format's reference verifier (problemtools' verifyproblem) on both
# packages of the quick test set, every part, the statements included: each
# must pass with 0 errors and 0 warnings.  The verifier is not part of the
# project: it comes from ../shared/vendor beside the source tree and is set
# up under WORK_DIR.  Without it (or without LuaLaTeX for the statements)
# the test is skipped with a message (exit 77), except on CI (CI set), where
# it fails.
#
#   verify_quick.sh BIN_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
bin=$1 src=$2 work=$3
skip() {
  if [ -n "${CI:-}" ]; then echo "FAIL (CI): $1"; exit 1; fi
  echo "SKIPPED: $1"; exit 77
}
vendor=$src/../shared/vendor
[ -x "$vendor/setup-verifier" ] || skip "no verifier: $vendor/setup-verifier is not there"
command -v lualatex >/dev/null || skip "no lualatex for the statements (Debian: texlive-luatex)"
mkdir -p "$work"
vp=$("$vendor/setup-verifier" "$work/verifier") || skip "the verifier could not be set up (see above)"
rm -rf "$work/run" && mkdir -p "$work/run"
"$bin/make-wrong" "$work/run/wrong" 2> "$work/run/wrong.log" || { cat "$work/run/wrong.log"; exit 1; }
"$bin/make-tests" "$work/run/tests" --quick --package "$work/run/packages" --wrong "$work/run/wrong" \
  2> "$work/run/write.log" || { cat "$work/run/write.log"; exit 1; }
status=0
for pkg in versionwalks tworings; do
  log=$work/run/$pkg.log
  "$vp" -j 4 "$work/run/packages/$pkg" > "$log" 2>&1 || true
  if grep -qx "$pkg tested: 0 errors, 0 warnings" "$log"; then
    echo "verifyproblem $pkg: 0 errors, 0 warnings"
  else
    echo "FAIL: verifyproblem $pkg:"; grep -E '^(ERROR|WARNING) |tested:' "$log" || tail -20 "$log"
    status=1
  fi
done
exit $status
