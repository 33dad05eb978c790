#!/usr/bin/env python3
"""make-tests as a setter drives it: a disk that fills up, a folder that is
not its own, a smaller set over a larger one, the setter's own tests, other
seeds.  Each case builds the quick set.

usage: check_make_tests.py BIN
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from fullfs import full_fs  # noqa: E402

bin_dir = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp(prefix="check_make_tests.")
results = []


def make_tests(out, *args):
    return subprocess.run([os.path.join(bin_dir, "make-tests"), out, "--quick", "--bin", bin_dir,
                           *args], capture_output=True, text=True)


def check(name, ok, r, why=""):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {why}"))
    if not ok and r is not None:
        print(f"  exit {r.returncode}\n  stderr: " + r.stderr.strip()[-800:])


def files_of(out):
    return sorted(os.path.relpath(os.path.join(d, n), out)
                  for d, _, ns in os.walk(out) for n in ns)


def manifest_ok(out, extra=()):
    """The manifest checks out and names every file but the extra ones."""
    if subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"], cwd=out).returncode != 0:
        return False
    listed = sorted(line.split("  ", 1)[1] for line in open(os.path.join(out, "SHA256SUMS")).read().splitlines())
    return sorted(listed + ["SHA256SUMS"]) == sorted(set(files_of(out)) - set(extra))


def listing(out):
    return open(os.path.join(out, "tests.txt")).read()


# A disk that fills up at one point or another: a failed write is make-tests'
# own error naming the file, never a program blamed, never a set claimed.
for free in (0, 16384, 139264, 286720):
    with full_fs(free, size="512k") as fs:
        out = os.path.join(fs, "set")
        r = make_tests(out)
        ok = (r.returncode == 3 and "cannot write " + out in r.stderr and "No space" in r.stderr
              and "disagree" not in r.stderr and "failed" not in r.stderr
              and not os.path.exists(os.path.join(out, "SHA256SUMS")))
        check(f"full disk with {free} bytes free", ok, r, "wanted exit 3 naming the file")

# A folder holding the setter's own file: refused, then taken with --force.
out = os.path.join(work, "mine")
os.makedirs(out)
open(os.path.join(out, "notes.txt"), "w").write("mine\n")
r = make_tests(out)
check("refuses a folder with a file it did not write", r.returncode == 2 and "notes.txt" in r.stderr
      and "--force" in r.stderr and files_of(out) == ["notes.txt"], r)
r = make_tests(out, "--force")
check("--force builds beside that file and leaves it out of the manifest",
      r.returncode == 0 and manifest_ok(out, extra=["notes.txt"]), r)
r = make_tests(out, "--force", "--add-split", os.path.join(out, "notes.txt"))
check("a rejected test leaves the earlier set", r.returncode == 1 and "notes.txt" in r.stderr
      and "not a valid test" in r.stderr and manifest_ok(out, extra=["notes.txt"]), r)
shutil.rmtree(os.path.join(out, "split"))
open(os.path.join(out, "split"), "w").write("in the way\n")
r = make_tests(out, "--force")
check("a file in the way of split/ stops it with that file's name",
      r.returncode == 3 and os.path.join(out, "split") in r.stderr, r)

# More seeds, then the default set over it: no stale test stays.
out = os.path.join(work, "seeds")
r = make_tests(out, "--seeds", "5,6")
text = listing(out) if r.returncode == 0 else ""
check("--seeds makes each generated test once per seed", r.returncode == 0 and manifest_ok(out)
      and "gen small 5\n" in text and "gen small 6\n" in text and "gen random 6 2000 2000" in text
      and "gen small 1\n" not in text and text.count("gen small ") == 2, r)
big = len(files_of(out))
r = make_tests(out)
check("a smaller set over a larger one leaves no stale test",
      r.returncode == 0 and manifest_ok(out) and len(files_of(out)) < big
      and "gen small 1\n" in listing(out), r)

# The setter's own tests: validated and answered like the generated ones.
own = os.path.join(work, "own")
os.makedirs(own)
test = subprocess.run([os.path.join(bin_dir, "gen"), "medium", "9"], capture_output=True).stdout
open(os.path.join(own, "a.in"), "wb").write(test)
open(os.path.join(own, "b.in"), "wb").write(b"3 1\n? 5 1 1\n")
open(os.path.join(own, "list"), "w").write("# my tests\na.in\n")
out = os.path.join(work, "added")
r = make_tests(out, "--add-list", os.path.join(own, "list"))
answer = subprocess.run([os.path.join(bin_dir, "treap_walk")], input=test, capture_output=True).stdout
lines = listing(out).splitlines() if r.returncode == 0 else []
last = lines[-5].split(":")[0] if len(lines) > 5 else "?"
check("an added test comes after the generated ones with its answer",
      r.returncode == 0 and manifest_ok(out) and lines[-5].endswith("added " + os.path.join(own, "a.in"))
      and open(os.path.join(out, last + ".ans"), "rb").read() == answer, r)
before = open(os.path.join(out, "SHA256SUMS")).read()
r = make_tests(out, "--add", os.path.join(own, "a.in"), os.path.join(own, "b.in"))
check("an invalid added test is named and nothing changes",
      r.returncode == 1 and "b.in" in r.stderr and "not a valid test" in r.stderr
      and open(os.path.join(out, "SHA256SUMS")).read() == before and manifest_ok(out), r)
r = make_tests(out, "--add", os.path.join(own, "nosuch.in"))
check("a missing added test is a usage error", r.returncode == 2 and "nosuch.in" in r.stderr, r)

shutil.rmtree(work)
print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
sys.exit(0 if all(results) else 1)
