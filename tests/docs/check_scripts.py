#!/usr/bin/env python3
"""The page scripts on fixture trees: that run_page.py fails on a failing
block naming its page and line, keeps state from block to block, leaves the
source tree alone and exits 77 when every block is skipped; that
flags.py fails on a stale help block and on a tool without one, names the
command that regenerates them, and --write makes the pages agree; and that
check_claims.py and check_paths.py pass on a copy of the tree and fail on
it with one false claim or stale reference put into a page (MUTATIONS).

Usage: check_scripts.py [--source DIR] [--bin DIR] (it makes its own trees;
the copy is of --source, the claims computed with --bin's tools).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, HERE)
import tree  # noqa: E402

# (what, page text, exit status wanted, words the output must hold)
RUNS = [
    ("blocks share one shell and run in order",
     "```sh\nx=41\necho made > made.txt\n```\ntext\n```sh\n[ $((x + 1)) = 42 ] && cat made.txt\n```\n",
     0, ["ok   page.md:1", "ok   page.md:6"]),
    ("a failing block stops the page, named by its line",
     "```sh\ntrue\n```\n\n```sh\necho before the fault\nfalse\necho never\n```\n```sh\necho not run\n```\n",
     1, ["FAIL page.md:5", "exit 1", "before the fault"]),
    ("a failure inside a pipeline counts",
     "```sh\nfalse | cat\n```\n", 1, ["FAIL page.md:1"]),
    ("the build's bin is build/release/bin",
     "```sh\nbuild/release/bin/tool\n```\n", 0, ["ok   page.md:1"]),
    ("other fences are not run",
     "```text\nfalse\n```\n```\nfalse\n```\n```sh\ntrue\n```\n", 0, ["1 block(s) to run"]),
    ("every block skipped",
     "```sh\n# skip: needs a judging system\nfalse\n```\n", 77, ["skip page.md:1: needs a judging system"]),
    ("writes stay out of the source tree",
     "```sh\necho x > samples/new.txt\nrm samples/keep.txt\n```\n", 0, ["ok   page.md:1"]),
]

HELP = "usage: tool [--new]\n\n  --new   a flag\n"


def fixture(root):
    """A source tree with samples/ and a build whose bin holds one tool."""
    src, bin_dir = os.path.join(root, "src"), os.path.join(root, "build", "bin")
    os.makedirs(os.path.join(src, "samples"))
    os.makedirs(os.path.join(src, "docs"))
    os.makedirs(bin_dir)
    open(os.path.join(src, "samples", "keep.txt"), "w").close()
    tool = os.path.join(bin_dir, "tool")
    with open(tool, "w") as f:
        f.write(f"#!/bin/sh\n[ \"$1\" = --help ] && printf '{HELP.replace(chr(10), chr(92) + 'n')}'\nexit 0\n")
    os.chmod(tool, 0o755)
    os.makedirs(os.path.join(src, "bench"))
    shutil.copy(tool, os.path.join(src, "bench", "run"))
    return src, bin_dir


def run(argv):
    r = subprocess.run([sys.executable] + argv, capture_output=True, text=True, timeout=120)
    return r.returncode, r.stdout + r.stderr


def check_runs(src, bin_dir):
    failed = False
    for what, text, want, words in RUNS:
        with open(os.path.join(src, "page.md"), "w") as f:
            f.write(text)
        status, out = run([os.path.join(HERE, "run_page.py"), src, bin_dir, "page.md"])
        missing = [w for w in words if w not in out]
        if status != want or missing:
            print(f"FAIL run_page.py, {what}: exit {status} (want {want}), missing {missing}:\n{out}")
            failed = True
    if sorted(os.listdir(os.path.join(src, "samples"))) != ["keep.txt"]:
        print(f"FAIL run_page.py changed the source tree: samples/ holds {os.listdir(os.path.join(src, 'samples'))}")
        failed = True
    return failed


def check_flags(src, bin_dir):
    failed = False
    flags = [os.path.join(HERE, "flags.py"), "--source", src, "--bin", bin_dir]
    page = os.path.join(src, "docs", "tools.md")
    os.remove(os.path.join(src, "page.md"))
    with open(page, "w") as f:
        f.write("# Tools\n\n<!-- help: tool -->\n```text\nusage: tool\n```\n<!-- end help -->\n\nafter\n")
    cases = [  # (what, argv, exit wanted, words)
        ("a stale block", flags, 1, ["docs/tools.md:3", "the block of tool differs", "flags.py --write", "+  --new"]),
        ("the tools of the source tree have no block", flags, 1, ["bench/run answers --help but no page shows it"]),
    ]
    for what, argv, want, words in cases:
        status, out = run(argv)
        missing = [w for w in words if w not in out]
        if status != want or missing:
            print(f"FAIL flags.py, {what}: exit {status} (want {want}), missing {missing}:\n{out}")
            failed = True
    run(flags + ["--write"])
    text = open(page).read()
    if "  --new   a flag\n```\n<!-- end help -->\n\nafter\n" not in text:
        print(f"FAIL flags.py --write did not put the help between the markers:\n{text}")
        failed = True
    status, out = run(flags)
    if "differs" in out:
        print(f"FAIL flags.py still finds a stale block after --write:\n{out}")
        failed = True
    os.remove(os.path.join(bin_dir, "tool"))
    status, out = run(flags)
    if status != 1 or "tool is no tool that answers --help" not in out:
        print(f"FAIL flags.py, a block of a tool that is gone: exit {status}:\n{out}")
        failed = True
    return failed


# (what, page, text in it, text put instead, script, words its output must hold)
MUTATIONS = [
    ("a count of tests", "docs/making-tests.md", "38 `shuffle_split` tests", "25 `shuffle_split` tests",
     "check_claims.py", ["making-tests.md:", "the full set holds 38 split tests"]),
    ("a family's tests", "docs/judging.md", "the `block-counts` tests 24 and 49", "the `block-counts` tests 24",
     "check_claims.py", ["block-counts tests are 24, 49"]),
    ("a test number", "docs/judging.md", "| 13 (`blocks`, small) |", "| 12 (`blocks`, small) |",
     "check_claims.py", ["test 12 of the full set is 'gen merge-chain 2 2000 2000'"]),
    ("the box's uid", "docs/judging.md", "2000000000 + the launcher's pid", "1000000000 + the launcher's pid",
     "check_claims.py", ["gives 2000000000 + run-limited's pid"]),
    ("a figure of the benchmark", "docs/programs.md", "within 25 MiB", "within 22 MiB",
     "check_claims.py", ["the most address space above the peak is 25 MiB"]),
    ("a claim worded otherwise", "docs/making-tests.md", "38 `shuffle_split` tests", "38 split tests",
     "check_claims.py", ["no page states the split tests of the full set"]),
    ("a wrong solution left out", "docs/judging.md", "| `shuffle_split-other_seed`:", "| shuffle_split-other_seed:",
     "check_claims.py", ["leaves out shuffle_split-other_seed (AC)"]),
    ("a stale path", "docs/setup.md", "`tests/fresh-root`", "`tests/fresh-roots`",
     "check_paths.py", ["docs/setup.md:", "names tests/fresh-roots, which is not in the tree"]),
    ("a stale anchor", "docs/judging.md", "(#the-wrong-solutions)", "(#wrong-solutions)",
     "check_paths.py", ["has no heading whose anchor is #wrong-solutions"]),
]


def copy_tree(source, root):
    """The source tree without its builds and git, in root/src."""
    dest = os.path.join(root, "src")
    shutil.copytree(source, dest, symlinks=True,
                    ignore=lambda d, names: [n for n in names if n in (".git", "build") and d == source])
    return dest


def check_mutations(source, bin_dir, root):
    failed = False
    src = copy_tree(source, root)
    for script in ("check_claims.py", "check_paths.py"):
        status, out = run([os.path.join(HERE, script), "--source", src, "--bin", bin_dir])
        if status != 0:
            print(f"FAIL {script} on a copy of the tree: exit {status}:\n{out}")
            failed = True
    for what, page, old, new, script, words in MUTATIONS:
        path = os.path.join(src, page)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if old not in text:
            print(f"FAIL {page} no longer holds {old!r}: give the case '{what}' a text that it holds")
            failed = True
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
        status, out = run([os.path.join(HERE, script), "--source", src, "--bin", bin_dir])
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        missing = [w for w in words if w not in out]
        if status != 1 or missing:
            print(f"FAIL {script}, {what}: exit {status} (want 1), missing {missing}:\n{out}")
            failed = True
    return failed


def main():
    source, real_bin = tree.folders(tree.parser("tests/docs/check_scripts.py", __doc__,
                                                "python3 tests/docs/check_scripts.py").parse_args())
    with tempfile.TemporaryDirectory() as root:
        src, bin_dir = fixture(root)
        failed = check_runs(src, bin_dir)
        failed = check_flags(src, bin_dir) or failed
    with tempfile.TemporaryDirectory() as root:
        failed = check_mutations(source, real_bin, root) or failed
    if not failed:
        print("run_page.py and flags.py behave on their fixtures")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
