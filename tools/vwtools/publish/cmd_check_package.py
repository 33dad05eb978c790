"""check-package: checks the file rules of problem packages (legacy-icpc)."""
import argparse
import os
import sys

from . import package_rules
from ..judge.package import package_files
from ..judge.run.shown_text import name as shown

EXAMPLE = f"""checks: the package and file names, UTF-8 without a byte-order mark, LF line
ends and a final newline in every text file, the required files and folders,
the keys and values of problem.yaml, executable build/run scripts, test files
in pairs, submissions only in verdict folders.  Builds and runs nothing.
A package holds regular files and folders only, by the format's names, each
file at most {package_files.MAX_FILE_BYTES >> 20} MiB: a symbolic link, FIFO, device or socket, or a name
outside the rule, is the one thing reported and nothing of the package is
read.  A zip is read as a stream: a member larger than the directory's
file, packed more than {package_rules.MAX_RATIO} to 1, given twice or not unpacking is a broken
rule, and so is an archive that is not a zip.

exit status: 0 every package keeps the rules, 1 some rule is broken (each
broken rule on its own line), 2 usage error (a folder without problem.yaml
among them: nothing is checked).

example:
  check-package packages/versionwalks --zip packages/versionwalks.zip
"""


def main():
    ap = argparse.ArgumentParser(
        prog="check-package", epilog=EXAMPLE, formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Check that problem package directories keep the file rules of the "
                    "legacy-icpc problem package format.")
    ap.add_argument("package", nargs="+", help="a package directory")
    ap.add_argument("--zip", action="append", default=[], metavar="ZIP",
                    help="also check that ZIP holds exactly the files of the package directory "
                         "of the same base name, at its root (may be given more than once)")
    args = ap.parse_args()
    for p in args.package:
        if not os.path.isdir(p):
            ap.error(f"{shown(p)} is not a directory")
        # Before any walk of the tree: a folder that is not a package may be large.
        if not os.path.isfile(os.path.join(p, "problem.yaml")):
            ap.error(f"{shown(p)} holds no problem.yaml, so it is no problem package; give a package's folder "
                     "(nothing was checked)")
    by_name = {os.path.basename(os.path.normpath(p)): p for p in args.package}
    for z in args.zip:
        if not os.path.isfile(z):
            ap.error(f"{shown(z)} is not a file")
        if os.path.splitext(os.path.basename(z))[0] not in by_name:
            ap.error(f"{shown(z)}: no package directory of that name is given")
    broken = 0
    for p in args.package:
        problems = package_rules.check(p)
        for z in args.zip:
            if os.path.splitext(os.path.basename(z))[0] == os.path.basename(os.path.normpath(p)):
                problems += package_rules.check_zip(z, p)
        # Every name in a message is escaped (shown_text.name) and a message
        # is one line, so that no name can print a line of its own.
        for msg in problems:
            print(f"{shown(p)}: {msg}")
        broken += len(problems)
        if not problems:
            print(f"{shown(p)}: ok")
    sys.exit(1 if broken else 0)
