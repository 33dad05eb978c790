#!/usr/bin/env python3
"""The Python tools' package depends one way only.

- Stages: publish may import judge and make, judge may import make, make
  neither; the shared top-level modules import no stage.
- Wings of a stage (its folders): a wing imports only wings of a lower rank
  in WINGS (judge: run below package and mutants, which are siblings).
- Commands (cmd_*.py): none imports another, and no wing imports one.
- No circle: no module reaches itself through the imports of others.

Every import of every module, relative or absolute, at the top or inside a
function, is read from its syntax tree.

Usage: check_layers.py PACKAGE_DIR (tools/vwtools).  Also checks itself on a
small package it makes with one import against each rule, which it must report.
"""
import ast
import os
import sys
import tempfile

ORDER = {"make": 0, "judge": 1, "publish": 2}
SHARED = -1   # cli, proc, files, ...: below every stage
# The wings of a stage, by rank; a module at the stage's top (its commands,
# its __init__) is above every wing.
WINGS = {"judge": {"run": 0, "package": 1, "mutants": 1}}
TOP = 99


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


def wing_rank(parts):
    """The rank of a module within its stage: its wing's, or TOP for one at
    the stage's top (None outside a staged wing)."""
    wings = WINGS.get(parts[0]) if parts else None
    if wings is None:
        return None
    return wings.get(parts[1], TOP) if len(parts) > 2 else TOP


def is_command(parts):
    return bool(parts) and parts[-1].startswith("cmd_")


def modules(package_dir):
    """{dotted path below the package: (file, is_pkg)} of every module."""
    found = {}
    for folder, _, names in os.walk(package_dir):
        for name in sorted(names):
            if name.endswith(".py"):
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, package_dir)[:-3].split(os.sep)
                is_pkg = rel[-1] == "__init__"
                found[tuple(rel[:-1] if is_pkg else rel)] = (path, is_pkg)
    return found


def resolve(target, known):
    """The module an import names: the longest known prefix of target."""
    for end in range(len(target), -1, -1):
        if tuple(target[:end]) in known:
            return tuple(target[:end])
    return None


def violations(package_dir):
    found = []
    known = modules(package_dir)
    edges = {m: set() for m in known}
    for parts, (path, is_pkg) in sorted(known.items()):
        parts = list(parts)
        with open(path) as f:
            tree = ast.parse(f.read(), path)
        here = f"{os.path.relpath(path, package_dir)}"
        name = '.'.join(parts) or 'vwtools'
        own = rank(parts)
        for target, line in imported(tree, parts, is_pkg):
            if not target:
                continue
            if rank(target) > own:
                found.append(f"{here}:{line}: {name} imports {'.'.join(target)}, a later stage")
                continue
            mod = resolve(target, known)
            if mod is None or mod == tuple(parts):
                continue
            edges[tuple(parts)].add(mod)
            mine, theirs = wing_rank(parts), wing_rank(list(mod))
            same_stage = parts[:1] == list(mod[:1])
            if same_stage and mine is not None and theirs is not None and mine != TOP:
                if theirs > mine or (theirs == mine and parts[1] != mod[1]):
                    found.append(f"{here}:{line}: {name} imports {'.'.join(mod)}, "
                                 "a wing it may not build on")
            if is_command(list(mod)) and not is_pkg:
                found.append(f"{here}:{line}: {name} imports the command {'.'.join(mod)}")
    return found + circles(edges)


def circles(edges):
    """One line for each circle of imports (a strongly connected group of
    more than one module), found by Tarjan's algorithm."""
    index, low, stack, on, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    # A package's __init__ importing its own modules is no circle of code.
    return [f"circle: {' <-> '.join('.'.join(m) or 'vwtools' for m in g)}" for g in groups]


def self_check():
    """The checker must see an import against each rule, in each spelling."""
    cases = {"make/a.py": "from ..publish import package\n",
             "make/b.py": "from vwtools.judge.run.judging import judge_one\n",
             "make/c.py": "def f():\n    import vwtools.publish.package\n",
             "cli.py": "from .make import families\n",
             "judge/d.py": "from .. import files\nfrom ..make import families\n",
             "judge/run/judging.py": "from ..package import testdir\n",
             "judge/package/testdir.py": "from ..mutants import mutation\n",
             "judge/mutants/mutation.py": "from ..run import bounded\n",
             "judge/cmd_x.py": "from .run import judging\nfrom .package import testdir\n",
             "judge/cmd_y.py": "from .cmd_x import main\n",
             "judge/run/p.py": "from . import q\n",
             "judge/run/q.py": "from .p import f\n"}
    with tempfile.TemporaryDirectory() as d:
        for folder in list(ORDER) + ["judge/run", "judge/package", "judge/mutants"]:
            os.makedirs(os.path.join(d, folder))
        for rel, text in cases.items():
            with open(os.path.join(d, rel), "w") as f:
                f.write(text)
        got = {v.split(":")[0] for v in violations(d) if not v.startswith("circle")}
        circle = [v for v in violations(d) if v.startswith("circle")]
    want = {"make/a.py", "make/b.py", "make/c.py", "cli.py", "judge/run/judging.py",
            "judge/package/testdir.py", "judge/cmd_y.py"}
    problems = [] if got == want else [f"self-check: reported {sorted(got)}, expected {sorted(want)}"]
    if circle != ["circle: judge.run.p <-> judge.run.q"]:
        problems.append(f"self-check: circles {circle}, expected the one of judge.run.p and q")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers.py PACKAGE_DIR", file=sys.stderr)
        return 2
    problems = self_check() + violations(sys.argv[1])
    for p in problems:
        print("FAIL", p)
    print(f"{len(problems)} import(s) against the order" if problems else
          "stages and wings import one way; no command imports another; no circle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
