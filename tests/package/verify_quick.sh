#!/usr/bin/env bash
# The format's reference verifier (problemtools' verifyproblem) on both
# packages of the quick test set, every part, the statements included: each
# must pass with 0 errors and 0 warnings.  The verifier is not part of the
# project: the test uses the one the user has, named by VERIFYPROBLEM (a
# path to the command) or found on PATH.  Without it (or without LuaLaTeX
# for the statements) the test is skipped with the reason (exit 77), on CI
# too.
#
#   verify_quick.sh BIN_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
bin=$1 work=$3
skip() { echo "SKIPPED: $1"; exit 77; }
if [ -n "${VERIFYPROBLEM:-}" ]; then
  vp=$VERIFYPROBLEM
  [ -x "$vp" ] || skip "VERIFYPROBLEM=$vp is not an executable file"
else
  vp=$(command -v verifyproblem) || skip "no verifier: verifyproblem is not on PATH and VERIFYPROBLEM is not set"
fi
command -v lualatex >/dev/null || skip "no lualatex for the statements (Debian: texlive-luatex)"
rm -rf "$work/run" && mkdir -p "$work/run"
"$bin/make-wrong" "$work/run/wrong" 2> "$work/run/wrong.log" || { cat "$work/run/wrong.log"; exit 1; }
"$bin/make-tests" "$work/run/tests" --quick --package "$work/run/packages" --wrong "$work/run/wrong" \
  2> "$work/run/write.log" || { cat "$work/run/write.log"; exit 1; }
status=0
for pkg in versionwalks tworings; do
  log=$work/run/$pkg.log
  "$vp" -j "$(nproc)" "$work/run/packages/$pkg" > "$log" 2>&1 || true
  if grep -qx "$pkg tested: 0 errors, 0 warnings" "$log"; then
    echo "verifyproblem $pkg: 0 errors, 0 warnings"
  else
    echo "FAIL: verifyproblem $pkg:"; grep -E '^(ERROR|WARNING) |tested:' "$log" || tail -20 "$log"
    status=1
  fi
done
exit $status
