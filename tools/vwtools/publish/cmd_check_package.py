"""check-package: checks problem packages as their readers read them: the
file rules of the open format (legacy-icpc), CMS's italy_yaml layout, and
Polygon's as CMS's polygon loader and a converter to DOMjudge read it."""
import argparse
import os
import re
import sys

from . import cms_rules, layout_rules, package_rules, polygon_rules
from ..judge.package import package_files
from ..judge.run.shown_text import name as shown

# The names of the CMS and Polygon layouts (Polygon's statements/.pdf/, CMS's
# marker files such as .itime start with a dot).
LAYOUT_NAME = re.compile(r"^[A-Za-z0-9._-]{1,255}$")
# The file that tells each layout, and the rules of its readers.
LAYOUTS = (("problem.yaml", None), ("task.yaml", cms_rules.rules), ("problem.xml", polygon_rules.rules))

EXAMPLE = f"""checks, by the file that tells the layout:
  problem.yaml  the open format's file rules: the package and file names,
                UTF-8 without a byte-order mark, LF line ends and a final
                newline in every text file, the required files and folders,
                the keys and values of problem.yaml, executable build/run
                scripts, test files in pairs, submissions only in verdict
                folders; its --zip (DOMjudge's) must hold the statement PDF
  task.yaml     CMS's italy_yaml loader: names, statement, limits, standard
                input and output, a static checker, scoring, tests
  problem.xml   CMS's polygon loader and Polygon2DOMjudge: names, limits,
                tests as both read them, checker, solutions' tags, statement
For the last two, each reader's first broken rule, as the reader stops
there.  Builds and runs nothing.
A package holds regular files and folders only (by the format's names for
problem.yaml's), each file at most {package_files.MAX_FILE_BYTES >> 20} MiB: a symbolic link, FIFO, device
or socket, or a name outside the rule, is the one thing reported and
nothing of the package is read.  A zip is read as a stream: a member larger
than the directory's file, packed more than {package_rules.MAX_RATIO} to 1, given twice or not
unpacking is a broken rule, and so is an archive that is not a zip.

exit status: 0 every package keeps the rules, 1 some rule is broken (each
broken rule on its own line), 2 usage error (a folder holding none of
problem.yaml, task.yaml and problem.xml among them: nothing is checked).

example:
  check-package packages/versionwalks --zip packages/versionwalks.zip
  check-package packages/cms/versionwalks packages/polygon/versionwalks
"""


def layout(path):
    """The rules of the layout of the folder path (None: the open format's),
    or False when it is no package."""
    for marker, rules in LAYOUTS:
        if os.path.isfile(os.path.join(path, marker)):
            return rules
    return False


def problems_of(path):
    """What check-package says of the package folder path: a CMS or Polygon
    one is first scanned as a package of the open format is (regular files
    and folders only, bounded), by the names those layouts use."""
    rules = layout(path)
    if rules is None:
        return package_rules.check(path)
    refused = package_files.refused(path, LAYOUT_NAME)
    if refused:
        return refused
    return [f"{reader}: {shown(why)}" for reader, why in layout_rules.first_broken(rules(), path)]


def main():
    ap = argparse.ArgumentParser(
        prog="check-package", epilog=EXAMPLE, formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Check problem packages as their readers read them: the open format's file rules "
                    "(legacy-icpc), CMS's italy_yaml layout, Polygon's.")
    ap.add_argument("package", nargs="+", help="a package directory")
    ap.add_argument("--zip", action="append", default=[], metavar="ZIP",
                    help="also check that ZIP holds exactly the files of the package directory "
                         "of the same base name, at its root (may be given more than once)")
    args = ap.parse_intermixed_args()
    for p in args.package:
        if not os.path.isdir(p):
            ap.error(f"{shown(p)} is not a directory")
        # Before any walk of the tree: a folder that is not a package may be large.
        if layout(p) is False:
            ap.error(f"{shown(p)} holds none of problem.yaml, task.yaml and problem.xml, so it is no problem "
                     "package; give a package's folder (nothing was checked)")
    by_name = {}
    for p in args.package:
        by_name.setdefault(os.path.basename(os.path.normpath(p)), []).append(p)
    zips = {}
    for z in args.zip:
        if not os.path.isfile(z):
            ap.error(f"{shown(z)} is not a file")
        same = by_name.get(os.path.splitext(os.path.basename(z))[0], [])
        beside = [p for p in same if os.path.dirname(os.path.abspath(os.path.normpath(p))) ==
                  os.path.dirname(os.path.abspath(z))]
        if not same:
            ap.error(f"{shown(z)}: no package directory of that name is given")
        if len(beside) != 1 and len(same) != 1:
            ap.error(f"{shown(z)}: several package directories of that name are given and none beside it")
        zips.setdefault((beside or same)[0], []).append(z)
    broken = 0
    for p in args.package:
        problems = problems_of(p)
        for z in zips.get(p, []):
            problems += package_rules.check_zip(z, p, package_files.NAME if layout(p) is None else LAYOUT_NAME)
        # Every name in a message is escaped (shown_text.name) and a message
        # is one line, so that no name can print a line of its own.
        for msg in problems:
            print(f"{shown(p)}: {msg}")
        broken += len(problems)
        if not problems:
            print(f"{shown(p)}: ok")
    sys.exit(1 if broken else 0)
