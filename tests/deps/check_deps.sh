#!/usr/bin/env bash
# deps/install on a fixture list: as root it installs only what is missing
# (through a stand-in apt-get that records its calls) and fails when a
# package is still not found afterwards; as another user it prints the one
# apt-get line and fails; and the table of docs/setup.md shows the real list.
# usage: check_deps.sh SOURCE_DIR
set -u
src=$1
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
failed=0
fail() { echo "FAIL $*"; failed=1; }
cp "$src/deps/install" "$tmp/install"
mkdir "$tmp/bin"
cat >"$tmp/bin/apt-get" <<FAKE
#!/bin/sh
echo "\$*" >>"$tmp/apt.log"
[ "\$1" = install ] && touch "$tmp/made-by-apt"
exit 0
FAKE
chmod 755 "$tmp/bin/apt-get"
cat >"$tmp/list" <<LIST
# a fixture: one tool that is there, two that apt-get makes (one without its
# recommendations), one it never makes
build  present-tool  sh
build  made-tool     $tmp/made-by-apt
build  lean-tool     $tmp/made-by-apt  no-recommends
test   never-tool    $tmp/never-made
LIST
chmod 644 "$tmp/list"
install() { DEPS_LIST="$tmp/list" PATH="$tmp/bin:$PATH" bash "$tmp/install" "$@"; }

# Usage and the list.
install >/dev/null 2>"$tmp/err"; [ $? = 2 ] || fail "no need: want exit 2"
install bogus >/dev/null 2>&1; [ $? = 2 ] || fail "an unknown need: want exit 2"
[ "$(install --help | head -1)" = "usage: deps/install [--list] NEED..." ] || fail "--help"
[ "$(install --list build test | tr '\n' ' ')" = "present-tool made-tool lean-tool never-tool " ] || fail "--list"

if [ "$(id -u)" = 0 ]; then
  install build >"$tmp/out" 2>&1; rc=$?
  [ $rc = 0 ] || fail "as root: exit $rc: $(cat "$tmp/out")"
  [ "$(cat "$tmp/apt.log")" = "$(printf 'update -qq\ninstall -y -qq made-tool\ninstall -y -qq --no-install-recommends lean-tool')" ] ||
    fail "as root, apt-get was called so: $(cat "$tmp/apt.log")"
  : >"$tmp/apt.log"
  install build >"$tmp/out" 2>&1; rc=$?
  [ $rc = 0 ] && [ ! -s "$tmp/apt.log" ] && [ ! -s "$tmp/out" ] ||
    fail "with everything there: exit $rc, apt-get: $(cat "$tmp/apt.log"), said: $(cat "$tmp/out")"
  install build test >"$tmp/out" 2>&1; rc=$?
  [ $rc = 3 ] && grep -q "still not found: never-tool" "$tmp/out" ||
    fail "a package apt-get did not provide: exit $rc: $(cat "$tmp/out")"
  rm -f "$tmp/made-by-apt"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  as_user=()
fi
: >"$tmp/apt.log"
"${as_user[@]}" env DEPS_LIST="$tmp/list" PATH="$tmp/bin:$PATH" bash "$tmp/install" build test >"$tmp/out" 2>"$tmp/err"
rc=$?
[ $rc = 1 ] && [ ! -s "$tmp/out" ] && [ ! -s "$tmp/apt.log" ] &&
  grep -qx "  apt-get install -y made-tool never-tool && apt-get install -y --no-install-recommends lean-tool" "$tmp/err" ||
  fail "not root: exit $rc, apt-get: $(cat "$tmp/apt.log"), said: $(cat "$tmp/err")"

# The table of the list in docs/setup.md, need by need.
for need in build test ci check; do
  want=$(bash "$src/deps/install" --list "$need" | tr '\n' ' ' | sed 's/ $//')
  got=$(grep "^| \`$need\`" "$src/docs/setup.md" | awk -F'|' '{print $3}' | sed 's/^ *//; s/ *$//')
  [ "$got" = "$want" ] || fail "docs/setup.md lists for $need '$got', deps/packages.txt '$want'"
done
[ $failed = 0 ] && echo "deps/install: root, user and docs/setup.md checks pass"
exit $failed
