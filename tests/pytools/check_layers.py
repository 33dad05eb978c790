#!/usr/bin/env python3
"""The stages of the Python tools' package depend one way only: publish may
import judge and make, judge may import make, make neither; the shared
top-level modules import no stage.  Every import of every module, relative or
absolute, at the top or inside a function, is read from its syntax tree.

Usage: check_layers.py PACKAGE_DIR (tools/vwtools).  Also checks itself on a
small package it makes with one backward import, which it must report.
"""
import ast
import os
import sys
import tempfile

ORDER = {"make": 0, "judge": 1, "publish": 2}
SHARED = -1   # cli, proc, files, ...: below every stage


def rank(parts):
    """The layer of a module given as its dotted path below the package: its
    first part names its stage, or it is a shared module."""
    return ORDER.get(parts[0], SHARED) if parts else SHARED


def imported(tree, parts, is_pkg):
    """Dotted paths (below the package) of every vwtools module a module imports."""
    here = parts if is_pkg else parts[:-1]
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            for a in node.names:
                if a.name.split(".")[0] == "vwtools":
                    yield a.name.split(".")[1:], node.lineno
        elif isinstance(node, ast.ImportFrom):
            if node.level:
                base = here[:len(here) - (node.level - 1)] if node.level > 1 else here
                mod = base + (node.module.split(".") if node.module else [])
            elif node.module and node.module.split(".")[0] == "vwtools":
                mod = node.module.split(".")[1:]
            else:
                continue
            for a in node.names:
                # "from .. import judge": the name may itself be a module.
                yield mod + [a.name], node.lineno


def violations(package_dir):
    found = []
    for folder, _, names in os.walk(package_dir):
        for name in sorted(names):
            if not name.endswith(".py"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, package_dir)[:-3].split(os.sep)
            is_pkg = rel[-1] == "__init__"
            parts = rel[:-1] if is_pkg else rel
            with open(path) as f:
                tree = ast.parse(f.read(), path)
            own = rank(parts)
            for target, line in imported(tree, parts, is_pkg):
                if target and rank(target) > own:
                    found.append(f"{os.path.relpath(path, package_dir)}:{line}: "
                                 f"{'.'.join(parts) or 'vwtools'} imports {'.'.join(target)}, a later stage")
    return found


def self_check():
    """The checker must see a backward import in each of its spellings."""
    cases = {"make/a.py": "from ..publish import package\n",
             "make/b.py": "from vwtools.judge.judging import judge_one\n",
             "make/c.py": "def f():\n    import vwtools.publish.package\n",
             "cli.py": "from .make import families\n",
             "judge/d.py": "from .. import files\nfrom ..make import families\n"}
    with tempfile.TemporaryDirectory() as d:
        for stage in ORDER:
            os.makedirs(os.path.join(d, stage))
        for rel, text in cases.items():
            with open(os.path.join(d, rel), "w") as f:
                f.write(text)
        got = {v.split(":")[0] for v in violations(d)}
    want = {"make/a.py", "make/b.py", "make/c.py", "cli.py"}
    return [] if got == want else [f"self-check: reported {sorted(got)}, expected {sorted(want)}"]


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers.py PACKAGE_DIR", file=sys.stderr)
        return 2
    problems = self_check() + violations(sys.argv[1])
    for p in problems:
        print("FAIL", p)
    print(f"{len(problems)} import(s) against the stage order" if problems else "stages import one way")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
