#!/usr/bin/env python3
"""pyflakes finds nothing in any Python file of the tree.

The files: every tracked .py, and every tracked file without an extension
whose first line is a python shebang (the tools' entry points such as
tools/judge/judge, bench/run, tests/fresh-root).  pyflakes3 (Debian's
pyflakes3) reads each; any message it prints (an unused import or name, an
undefined name, an f-string without a placeholder...) fails the check.
Without pyflakes3 it exits 77 (skipped) naming the package.

Usage: check_python.py [SOURCE]   (default: the tree holding this script)
Exit status: 0 nothing found, 1 pyflakes printed something (shown), 2 usage
error, 77 pyflakes3 is missing.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import tree_files  # noqa: E402

SHEBANG = re.compile(rb"^#!.*\bpython[0-9.]*\b")


def python_files(source):
    """The tracked Python files, relative to source."""
    found = []
    for rel in tree_files.tracked(source, "check_python.py"):
        name = os.path.basename(rel)
        if rel.endswith(".py"):
            found.append(rel)
        elif "." not in name and os.path.isfile(os.path.join(source, rel)):
            with open(os.path.join(source, rel), "rb") as f:
                if SHEBANG.match(f.readline()):
                    found.append(rel)
    return found


def main(argv):
    source, tool = tree_files.start(argv, __doc__, "check_python.py", "pyflakes3", "pyflakes3")
    files = python_files(source)
    r = subprocess.run([tool] + files, cwd=source, capture_output=True, text=True, timeout=300)
    said = (r.stdout + r.stderr).strip()
    if r.returncode != 0 or said:
        print(said or f"pyflakes3 exited {r.returncode}")
        print(f"\nFAIL pyflakes3 finds the above in the {len(files)} Python files; "
              "fix them (pyflakes3 FILE... shows them again)")
        return 1
    print(f"check_python.py: pyflakes3 finds nothing in {len(files)} Python files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
