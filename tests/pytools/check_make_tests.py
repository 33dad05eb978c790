#!/usr/bin/env python3
"""make-tests as a setter drives it: a disk that fills up, a folder that is
not its own, a smaller set over a larger one, the setter's own tests (split
ones with -1, CR LF line ends), other seeds, the generation script, staging
folders left by a killed run, a judge reading the folder during a rebuild.
Each case builds the quick set.

usage: check_make_tests.py BIN
"""
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import threading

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
      and "gen small 1\n" not in text and text.count("gen small 5") == text.count("gen small 6"), r)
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
lines = [x for x in listing(out).splitlines() if not x.startswith("split/")] if r.returncode == 0 else []
last = lines[-1].split(":")[0] if lines else "?"
check("an added test comes after the generated ones with its answer",
      r.returncode == 0 and manifest_ok(out) and lines[-1].endswith("added " + os.path.join(own, "a.in"))
      and open(os.path.join(out, last + ".ans"), "rb").read() == answer, r)
before = open(os.path.join(out, "SHA256SUMS")).read()
r = make_tests(out, "--add", os.path.join(own, "a.in"), os.path.join(own, "b.in"))
check("an invalid added test is named and nothing changes",
      r.returncode == 1 and "b.in" in r.stderr and "not a valid test" in r.stderr
      and open(os.path.join(out, "SHA256SUMS")).read() == before and manifest_ok(out), r)
r = make_tests(out, "--add", os.path.join(own, "nosuch.in"))
check("a missing added test is a usage error", r.returncode == 2 and "nosuch.in" in r.stderr, r)

# The generation script: one line per generated test, each remaking it.
out = os.path.join(work, "seeds")
script = open(os.path.join(out, "script.txt")).read().splitlines()


def remakes(line):
    w = line.split()
    if len(w) != 7 or w[0] != "gen" or w[5] != ">":
        return False
    made = subprocess.run([os.path.join(bin_dir, "gen")] + w[1:5], capture_output=True).stdout
    return made == open(os.path.join(out, w[6] + ".in"), "rb").read()


check("script.txt has a line per generated test that remakes it byte for byte",
      len(script) == listing(out).count(": gen ") and all(remakes(x) for x in script), None,
      f"{len(script)} lines")

# Split tests of the setter's: -1 is taken where check's rule proves that no
# split exists, refused (saying why) where one exists but the search missed it.
four = os.path.join(own, "four.in")
open(four, "wb").write(b"4 0 0\n1 2 3 4\n")
out = os.path.join(work, "split")
r = make_tests(out, "--add-split", four)
last = listing(out).splitlines()[-1].split(":")[0] if r.returncode == 0 else "?"
check("an added split test without a split gets the answer -1", r.returncode == 0
      and last.startswith("split/") and open(os.path.join(out, last + ".ans"), "rb").read() == b"-1\n", r)
rare = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "check", "rare_split.in")
r = make_tests(out, "--add-split", rare)
check("an added split test whose split the search misses is refused as such",
      r.returncode == 1 and "a split exists, but shuffle_split's search did not find one" in r.stderr
      and "rare_split.in" in r.stderr and manifest_ok(out), r)

# CR LF line ends in a setter's test: refused before any work, as check-package
# refuses them in a package.
crlf = os.path.join(own, "crlf.in")
open(crlf, "wb").write(test.replace(b"\n", b"\r\n"))
r = make_tests(os.path.join(work, "crlf"), "--add", crlf)
check("a test with CR LF line ends is refused, naming the line",
      r.returncode == 2 and "crlf.in: carriage return on line 1" in r.stderr
      and not os.path.exists(os.path.join(work, "crlf")), r)

# Staging folders: one left by a killed run is removed, one in use stops a
# second make-tests on the same folder.
out = os.path.join(work, "stale")
killed = os.path.join(work, ".stale.make-tests.killed")
inside = os.path.join(out, ".make-tests.killed")
for folder in (killed, inside):
    os.makedirs(os.path.join(folder, "new"))
    open(os.path.join(folder, "lock"), "w").close()
    open(os.path.join(folder, "new", "01.in"), "w").write("half a set\n")
r = make_tests(out)
check("the staging folders of a killed run are removed", r.returncode == 0 and manifest_ok(out)
      and not os.path.exists(killed) and not os.path.exists(inside), r)
busy = os.path.join(work, ".stale.make-tests.busy")
os.makedirs(busy)
with open(os.path.join(busy, "lock"), "w") as lock:
    fcntl.flock(lock, fcntl.LOCK_EX)
    before = open(os.path.join(out, "SHA256SUMS")).read()
    r = make_tests(out)
    check("a staging folder in use stops a second make-tests",
          r.returncode == 3 and "another make-tests is building" in r.stderr and os.path.exists(busy)
          and open(os.path.join(out, "SHA256SUMS")).read() == before, r)
shutil.rmtree(busy)

# A reader of the folder during rebuilds (through one handle on it, as a
# judge working in it) sees one set or the other, never a new input beside
# an old answer.
out = os.path.join(work, "swap")
pairs = {}
for seed in ("1", "2"):
    r = make_tests(out, "--seeds", seed)
    for name in files_of(out):
        if name.endswith(".in"):
            pair = tuple(open(os.path.join(out, name[:-3] + x), "rb").read() for x in (".in", ".ans"))
            pairs.setdefault(name[:-3], set()).add(pair)
seen = {"reads": 0, "mixed": []}
stop = threading.Event()


def reader():
    names = sorted(pairs)
    while not stop.is_set():
        try:
            fd = os.open(out, os.O_RDONLY | os.O_DIRECTORY)
        except FileNotFoundError:
            continue
        try:
            for name in names:
                pair = tuple(open(name + x, "rb", opener=lambda p, f: os.open(p, f, dir_fd=fd)).read()
                             for x in (".in", ".ans"))
                seen["reads"] += 1
                if pair not in pairs[name]:
                    seen["mixed"].append(name)
        except FileNotFoundError:
            pass
        finally:
            os.close(fd)


thread = threading.Thread(target=reader)
thread.start()
codes = [make_tests(out, "--seeds", seed).returncode for seed in ("1", "2", "1")]
stop.set()
thread.join()
check("a reader during three rebuilds never pairs an input with another set's answer",
      codes == [0, 0, 0] and seen["reads"] > 0 and not seen["mixed"], None,
      f"exits {codes}, {seen['reads']} reads, mixed: {sorted(set(seen['mixed']))[:5]}")

shutil.rmtree(work)
print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
sys.exit(0 if all(results) else 1)
