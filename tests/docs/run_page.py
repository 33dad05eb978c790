#!/usr/bin/env python3
"""Runs the ```sh blocks of one Markdown page, in order, as a reader would.

The blocks run one after the other in one bash (so a variable or a folder
that one block makes serves the next), with `set -e -o pipefail`, in a
scratch folder laid out as the source tree: a copy of SOURCE (without its
build/ and .git), and build/release a folder of links to the entries of the
build tree, so that `build/release/bin/gen` names the built tool and whatever a
block writes under build/release/ stays in the scratch folder.  A block
whose first line is `# skip: REASON` is left out, the reason printed.

A block that fails stops the page: the page, the line of the block, its
commands and its output are printed, and the exit status is 1.  Exit status:
0 every block that runs passed, 1 a block failed, 2 usage error, 77 every
block of the page is skipped (or it has none).

Costs: a copy of the source tree (a few MiB, without build/ and .git) per
page, and the page's own commands.  check_scripts.py runs it on fixture pages.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from blocks import sh_blocks  # noqa: E402

SKIPPED = 77
TAIL = 80   # lines of a failing block's output shown


def arguments():
    p = argparse.ArgumentParser(prog="run_page.py", description=__doc__.split("\n\n", 1)[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter,
                                epilog="example:\n  run_page.py . build/release/bin docs/judging.md")
    p.add_argument("source", metavar="SOURCE", help="the source tree")
    p.add_argument("bin", metavar="BIN", help="the build's bin folder (its parent is the build tree)")
    p.add_argument("page", metavar="PAGE", help="the page, relative to SOURCE")
    p.add_argument("--keep", action="store_true", help="keep the scratch folder and say where it is")
    p.add_argument("--timeout", metavar="S", type=float, default=600,
                   help="seconds the whole page may take (default 600)")
    return p


def scratch_tree(source, build):
    """A copy of the source tree (a few MiB) with its build linked in as build/release."""
    root = tempfile.mkdtemp(prefix="docs-run.")
    for name in sorted(os.listdir(source)):
        if name not in ("build", ".git"):
            from_, to = os.path.join(source, name), os.path.join(root, name)
            if os.path.isdir(from_) and not os.path.islink(from_):
                shutil.copytree(from_, to, symlinks=True)
            else:
                shutil.copy2(from_, to, follow_symlinks=False)
    inner = os.path.join(root, "build", "release")
    os.makedirs(inner)
    for name in sorted(os.listdir(build)):
        os.symlink(os.path.join(build, name), os.path.join(inner, name))
    return root


def page_script(blocks, state):
    """One bash script: each block's output to state/LINE.log, its line to
    state/block, the time it starts (and the script's end) to state/times."""
    out = ["set -e -o pipefail"]
    for b in blocks:
        out += [f"echo {b.line} > {state}/block", f"echo $EPOCHREALTIME >> {state}/times",
                "{", b.text, f"}} > {state}/{b.line}.log 2>&1 < /dev/null"]
    out.append(f"echo $EPOCHREALTIME >> {state}/times")
    return "\n".join(out) + "\n"


def durations(state):
    """Seconds each block took, in order, from the stamps of state/times."""
    stamps = [float(t) for t in read(os.path.join(state, "times")).split()]
    return [b - a for a, b in zip(stamps, stamps[1:])]


def run(script, cwd, timeout):
    """Runs the script in a process group of its own; its exit status, or None on timeout."""
    proc = subprocess.Popen(["bash", "--noprofile", "--norc", "-c", script], cwd=cwd,
                            stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        return None


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def report_failure(page, block, status, log):
    why = "did not end within the page's time" if status is None else f"failed (exit {status})"
    print(f"FAIL {page}:{block.line}: this block {why}:")
    print("\n".join("    " + line for line in block.text.split("\n")))
    lines = log.rstrip("\n").split("\n")
    if len(lines) > TAIL:
        print(f"  its output, the last {TAIL} of {len(lines)} lines:")
        lines = lines[-TAIL:]
    else:
        print("  its output:")
    print("\n".join("    " + line for line in lines))


def main():
    a = arguments().parse_args()
    source, bin_dir = os.path.realpath(a.source), os.path.realpath(a.bin)
    page = os.path.join(source, a.page)
    try:
        with open(page, encoding="utf-8") as f:
            blocks = sh_blocks(f.read())
    except OSError as e:
        print(f"run_page.py: cannot read {page}: {e.strerror}", file=sys.stderr)
        return 2
    for b in blocks:
        if b.skip:
            print(f"skip {a.page}:{b.line}: {b.skip}")
    todo = [b for b in blocks if not b.skip]
    if not todo:
        print(f"{a.page}: no block to run")
        return SKIPPED
    root = scratch_tree(source, os.path.dirname(bin_dir))
    state = os.path.join(root, "build", "docs-run")
    os.makedirs(state)
    start = time.monotonic()
    status = run(page_script(todo, state), root, a.timeout)
    failed = None
    if status != 0:
        mark = read(os.path.join(state, "block")).strip()
        failed = next((b for b in todo if str(b.line) == mark), todo[0])
    took = durations(state)
    for i, b in enumerate(todo):
        if b is failed:
            report_failure(a.page, b, status, read(os.path.join(state, f"{b.line}.log")))
            break
        print(f"ok   {a.page}:{b.line} ({took[i]:.1f} s)")
    print(f"{a.page}: {len(todo)} block(s) to run, {len(blocks) - len(todo)} skipped, "
          f"{time.monotonic() - start:.0f} s")
    if a.keep:
        print(f"the scratch folder stays in {root}")
    else:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
