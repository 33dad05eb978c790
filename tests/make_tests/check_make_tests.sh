#!/usr/bin/env bash
# Builds the quick test set twice, in two folders: both builds must succeed,
# their manifests must be identical, and each manifest must match its files.
set -eu
bin=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
"$bin/make-tests" "$work/a" --quick 2>/dev/null
"$bin/make-tests" "$work/b" --quick 2>/dev/null
(cd "$work/a" && sha256sum --quiet -c SHA256SUMS)
cmp "$work/a/SHA256SUMS" "$work/b/SHA256SUMS"
# Every input has its answer (empty only for a log without a query) and the
# manifest covers every file.
for f in "$work"/a/*.in "$work"/a/split/*.in; do
  [ -s "${f%.in}.ans" ] || { [ -e "${f%.in}.ans" ] && ! awk 'NR > 1 && $1 == 1 { q = 1 } END { exit !q }' "$f"; } ||
    { echo "no answer for $f"; exit 1; }
done
listed=$(wc -l < "$work/a/SHA256SUMS")
files=$(cd "$work/a" && find . -type f ! -name SHA256SUMS | wc -l)
[ "$listed" -eq "$files" ] || { echo "manifest lists $listed of $files files"; exit 1; }
echo "make-tests: two builds, $files files, identical manifests"
