#!/usr/bin/env python3
"""Each problem's facts have one home, problems/NAME/problem.toml:

- every problem loads, and its statement names only bounds it has;
- the programs' own constants (the sizes of their arrays) equal the bounds
  of their problem;
- gen's families are exactly the problems' families (sample and added, the
  bundled sample and a setter's tests, aside), each in the problem of its
  task, every one within the contract with a target for its tests' .desc;
- no tracked code file outside problems/ and the programs' folders types a
  bound: they read it from the problem's file.

Usage: check_problems.py SOURCE_DIR BIN_DIR
"""
import os
import re
import subprocess
import sys

SRC, BIN = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tools"))
from vwtools import problems  # noqa: E402
from vwtools.publish import statements  # noqa: E402

PROGRAM_DIRS = ("common", "treap", "treap_walk", "treap_walk_pruned", "sets_walk", "block_sweep",
                "shuffle_split")
# The programs' constants: (file, pattern of the number, problem, bound).
CONSTANTS = [("common/version_log.h", r"constexpr int MAXN = (\d+);", "versionwalks", "max_n"),
             ("shuffle_split/main.cpp", r"^int a\[(\d+)\];", "tworings", "max_n")]
CODE = re.compile(r"(\.(cpp|h|py|sh|cmake)|/CMakeLists\.txt)$")
NOT_FAMILIES = {"sample", "added"}

failed = []


def fail(what):
    failed.append(what)
    print("FAIL", what)


for name in problems.NAMES:
    p = problems.load(name)
    try:
        text = statements.statement(name)
    except problems.ToolError as e:
        fail(f"{name}: statement: {e}")
    else:
        if "\\bound" in text:
            fail(f"{name}: a \\bound left in the statement")

for path, pattern, name, bound in CONSTANTS:
    with open(os.path.join(SRC, path)) as f:
        m = re.search(pattern, f.read(), re.M)
    want = problems.load(name).bounds[bound]
    if not m:
        fail(f"{path}: no constant matching {pattern}")
    elif int(m.group(1)) != want:
        fail(f"{path}: {m.group(1)}, but {name}'s {bound} is {want}")

listed = subprocess.run([os.path.join(BIN, "gen"), "--list"], capture_output=True, text=True,
                        check=True).stdout.split()
for name in problems.NAMES:
    p = problems.load(name)
    for fam in set(p.families) - NOT_FAMILIES - set(listed):
        fail(f"{name}: family {fam} is not one of gen's")
    for fam in p.families.values():
        if p.task == "query" and not fam.target:
            fail(f"{name}: family {fam.name} has no target")
for fam in listed:
    task = "split" if fam.startswith("split-") else "query"
    if fam not in problems.of_task(task).families:
        fail(f"gen's family {fam} is not in {problems.of_task(task).path('problem.toml')}")

bounds = {v for n in problems.NAMES for v in problems.load(n).bounds.values()}
typed = re.compile(r"(?<![\d.])(" + "|".join(str(b) for b in sorted(bounds)) + r")(?![\d.])")
tracked = subprocess.run(["git", "-C", SRC, "ls-files"], capture_output=True, text=True)
if tracked.returncode != 0:
    print("SKIP the tracked files: not a git checkout")
else:
    for rel in tracked.stdout.splitlines():
        top = rel.split("/")[0]
        if top in PROGRAM_DIRS or top == "problems" or not CODE.search("/" + rel):
            continue
        with open(os.path.join(SRC, rel), errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = typed.search(line)
                if m:
                    fail(f"{rel}:{number}: types the bound {m.group(1)}: {line.strip()[:80]}")

print(f"{len(failed)} fault(s)" if failed else "each problem's facts in one home")
sys.exit(1 if failed else 0)
