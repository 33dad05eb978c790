#!/usr/bin/env python3
"""Every tracked C++ file of the tree is as clang-format leaves it.

Runs clang-format (the style of .clang-format at the tree's root) over each
tracked .cpp and .h, compares, and names every file that differs with the
first lines that would change and the command that formats them.  Without
clang-format it exits 77 (skipped) naming the Debian package.

Usage: check_format.py [SOURCE]   (default: the tree holding this script)
Exit status: 0 every file formatted, 1 some file is not, 2 usage error,
3 clang-format failed on a file, 77 clang-format is missing.
"""
import difflib
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import tree_files  # noqa: E402

SHOWN = 6  # changed lines shown per file


def main(argv):
    source, tool = tree_files.start(argv, __doc__, "check_format.py", "clang-format", "clang-format")
    style = os.path.join(source, ".clang-format")
    if not os.path.isfile(style):
        print(f"check_format.py: {style} is missing")
        return 1
    differ = []
    files = tree_files.tracked(source, "check_format.py", "*.cpp", "*.h")
    for rel in files:
        path = os.path.join(source, rel)
        with open(path, encoding="utf-8") as f:
            have = f.read()
        r = subprocess.run([tool, f"--style=file:{style}", path], capture_output=True, timeout=60)
        if r.returncode != 0:
            print(f"check_format.py: clang-format failed on {rel}: {r.stderr.decode(errors='replace').strip()}")
            return 3
        want = r.stdout.decode()
        if want == have:
            continue
        changed = [d for d in difflib.unified_diff(have.split("\n"), want.split("\n"), lineterm="", n=0)
                   if d[:1] in "-+" and not d.startswith(("---", "+++"))]
        differ.append(rel)
        print(f"FAIL {rel}: {sum(d.startswith('-') for d in changed)} line(s) not as clang-format leaves them")
        for d in changed[:SHOWN]:
            print(f"    {d}")
    if differ:
        print(f"\n{len(differ)} of {len(files)} files differ; format them from the tree's root with:\n"
              f"  clang-format -i {' '.join(differ)}")
        return 1
    print(f"check_format.py: {len(files)} C++ files as clang-format leaves them")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
