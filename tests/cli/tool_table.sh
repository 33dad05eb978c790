# Sourced by the scripts that run every tool of a table (check_help.sh,
# check_output.sh), called as SCRIPT BIN_DIR SOURCE_DIR TABLE.  Sets bin, src
# and table, a scratch folder tmp removed on exit, fail (reports and sets
# failed=1), and expand, which puts the folders in for $BIN and $SRC.
set -u
bin=$1 src=$2 table=$3
tmp=$(mktemp -d) || exit 2
trap 'rm -rf "$tmp"' EXIT
failed=0 ran=0
fail() { echo "FAIL $*"; failed=1; }
expand() { local s=${1//\$BIN/$bin}; echo "${s//\$SRC/$src}"; }
