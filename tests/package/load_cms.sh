#!/usr/bin/env bash
# CMS's own loaders (italy_yaml and polygon) on both problems of the quick
# test set, as make-tests --package writes them (load_cms.py).  CMS is not
# part of the project: the test uses the Python of the CMS installation that
# CMS_PYTHON names (one that imports cmscontrib.loaders).  Without it the
# test is skipped with the reason (exit 77), on CI too.
#
#   load_cms.sh BIN_DIR WORK_DIR
set -euo pipefail
bin=$1 work=$2
skip() { echo "SKIPPED: $1"; exit 77; }
[ -n "${CMS_PYTHON:-}" ] || skip "no CMS: CMS_PYTHON (the Python of a CMS installation) is not set"
[ -x "$CMS_PYTHON" ] || skip "CMS_PYTHON=$CMS_PYTHON is not an executable file"
"$CMS_PYTHON" -c 'import cmscontrib.loaders.italy_yaml, cmscontrib.loaders.polygon' 2>/dev/null ||
  { echo "FAIL: $CMS_PYTHON cannot import CMS's loaders (cmscontrib.loaders)"; exit 1; }
command -v lualatex >/dev/null || skip "no lualatex for the statements, which both loaders read"
rm -rf "$work" && mkdir -p "$work"
"$bin/make-tests" "$work/tests" --quick --package "$work/packages" 2> "$work/write.log" ||
  { cat "$work/write.log"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
cd "$work" && "$CMS_PYTHON" "$here/load_cms.py" "$work/packages" "$work/load"
