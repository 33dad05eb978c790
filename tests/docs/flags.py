#!/usr/bin/env python3
"""The pages' flag lists are the tools' own --help, kept between markers:

    <!-- help: TOOL -->
    ```text
    (what TOOL --help prints)
    ```
    <!-- end help -->

TOOL is a tool of the build's bin folder by name (gen, judge), or a path from
the source tree's root (bench/run).  Without --write this checks every such
block of README.md and docs/*.md against what the tool prints now, and that
every tool of the bin folder that answers --help with a usage has a block on
some page; with --write it rewrites the blocks from the tools instead (a tool
without a block still fails: the block's place on its stage's page is a
choice made by hand).

Exit status: 0 the pages agree with the tools (or were rewritten), 1 a block
differs, a tool has none, or a marker names no tool, 2 usage error.

Costs: one --help run of each executable of the bin folder (a few seconds).
check_scripts.py runs it on a fixture tree.
"""
import difflib
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import tree  # noqa: E402

BEGIN = re.compile(r"^<!-- help: (\S+) -->$")
END = "<!-- end help -->"
REGENERATE = "python3 tests/docs/flags.py --write"
# The tools of the source tree (not built into bin/) that the pages show.
SOURCE_TOOLS = ["bench/run", "tools/publish/bundle", "deps/install", "tests/fresh-root"]


def arguments():
    p = tree.parser("tests/docs/flags.py", __doc__, REGENERATE)
    p.add_argument("--write", action="store_true", help="rewrite the blocks from the tools' --help")
    return p


def pages(source):
    readme = os.path.join(source, "README.md")
    return ([readme] if os.path.isfile(readme) else []) + sorted(glob.glob(os.path.join(source, "docs", "*.md")))


def help_text(tool, source, bin_dir):
    """What TOOL --help prints (lines right-trimmed), or None when it is no tool."""
    path = os.path.join(source, tool) if "/" in tool else os.path.join(bin_dir, tool)
    if not os.access(path, os.X_OK) or os.path.isdir(path):
        return None
    env = dict(os.environ, COLUMNS="80", LC_ALL="C.UTF-8")
    try:
        r = subprocess.run([path, "--help"], stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=30, env=env)
    except (OSError, subprocess.TimeoutExpired):
        return None
    text = r.stdout.decode(errors="replace")
    if r.returncode != 0 or not text.startswith("usage:"):
        return None
    return "\n".join(line.rstrip() for line in text.rstrip("\n").split("\n"))


def blocks_of(lines):
    """(tool, first line, end line) of every help block: the lines strictly
    between the markers are the block's fence and text."""
    found, i = [], 0
    while i < len(lines):
        m = BEGIN.match(lines[i])
        if m:
            end = next((j for j in range(i + 1, len(lines)) if lines[j] == END), None)
            found.append((m.group(1), i, end))
            i = end if end is not None else i + 1
        i += 1
    return found


def fenced(text):
    return ["```text"] + text.split("\n") + ["```"]


def main():
    a = arguments().parse_args()
    source, bin_dir = tree.folders(a)
    problems, shown = [], set()
    for page in pages(source):
        name = os.path.relpath(page, source)
        with open(page, encoding="utf-8") as f:
            lines = f.read().split("\n")
        changed = False
        for tool, begin, end in reversed(blocks_of(lines)):
            shown.add(tool)
            if end is None:
                problems.append(f"{name}:{begin + 1}: the help block of {tool} has no '{END}'")
                continue
            text = help_text(tool, source, bin_dir)
            if text is None:
                problems.append(f"{name}:{begin + 1}: {tool} is no tool that answers --help with a usage")
                continue
            want, have = fenced(text), lines[begin + 1:end]
            if want == have:
                continue
            if a.write:
                lines[begin + 1:end] = want
                changed = True
                continue
            diff = list(difflib.unified_diff(have, want, "the page", f"{tool} --help", lineterm="", n=1))
            problems.append(f"{name}:{begin + 1}: the block of {tool} differs from what `{tool} --help` "
                            f"prints now; run: {REGENERATE}\n" + "\n".join("    " + d for d in diff[:40]))
        if changed:
            with open(page, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            print(f"flags.py: rewrote {name}")
    tools = sorted(os.listdir(bin_dir)) + SOURCE_TOOLS
    for tool in (t for t in tools if help_text(t, source, bin_dir) is not None):
        if tool not in shown:
            problems.append(f"{tool} answers --help but no page shows it: put '<!-- help: {tool} -->' and "
                            f"'{END}' on its stage's page under docs/, then run: {REGENERATE}")
    for p in problems:
        print(f"FAIL {p}")
    if not problems:
        print(f"flags.py: {len(shown)} tools' --help agree with their pages")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
