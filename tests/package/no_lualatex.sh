#!/usr/bin/env bash
# make-tests --package on a PATH without lualatex: it must stop before any
# work (exit 2, nothing written) with the line that says how to install
# LuaLaTeX; with --no-statement-pdf it writes the packages without
# problem.pdf (and here stops at building CMS's checker: this PATH has no
# g++).
#
#   no_lualatex.sh BIN_DIR WORK_DIR
set -uo pipefail
bin=$1 work=$2
rm -rf "$work" && mkdir -p "$work/path"
# The interpreter itself, not a wrapper script that needs a shell on PATH.
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$work/path/python3"
PATH=$work/path "$bin/make-tests" "$work/tests" --quick --package "$work/packages" > "$work/out" 2>&1
rc=$?
if [ $rc != 2 ] || ! grep -q "no lualatex.*apt-get install texlive-luatex texlive-latex-recommended lmodern.*--no-statement-pdf" "$work/out" ||
   [ -e "$work/tests" ] || [ -e "$work/packages" ]; then
  echo "FAIL without lualatex: exit $rc, wrote: $(ls "$work"), said:"; cat "$work/out"; exit 1
fi
PATH=$work/path "$bin/make-tests" "$work/tests" --quick --package "$work/packages" --no-statement-pdf > "$work/out" 2>&1
if grep -q "no lualatex" "$work/out" || [ ! -f "$work/packages/tworings/problem.yaml" ] ||
   [ -e "$work/packages/tworings/problem_statement/problem.pdf" ]; then
  echo "FAIL --no-statement-pdf: still asks for lualatex, or no package without problem.pdf:"; tail -5 "$work/out"
  exit 1
fi
echo "without lualatex: make-tests --package stops with the install line; --no-statement-pdf goes on"
