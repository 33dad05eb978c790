#!/usr/bin/env python3
"""check-package on a small valid package and on copies that each break one
rule of the format: the valid one passes, every broken one fails with a
message naming what is wrong.  Also: the zip of a package is the same bytes
when made twice and check-package --zip sees a zip that differs from its
directory or keeps the files under a folder; a folder without problem.yaml
is refused at once; the time limit derived from the readings.

usage: check_rules.py BIN_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys
import zipfile

bin_dir, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, bin_dir)
from vwtools import problem_yaml  # noqa: E402
from vwtools.judge.package import package_reader  # noqa: E402
from vwtools.publish import package, time_limit  # noqa: E402

FILES = {
    # Written by hand, as YAML allows: a comment, a flow map over two lines.
    "problem.yaml": "# a tiny task\nproblem_format_version: legacy\nname: Tiny\nsource: Tests\n"
                    "uuid: 0b5c5a8e-4f0e-4d5e-9a8c-2f8b9b1f7d11\n"
                    "license: cc by\nrights_owner: Someone\nlimits: {time_multiplier: 2.0,\n"
                    "  memory: 1024}\nvalidation: default\nkeywords: sums easy\n",
    "problem_statement/problem.en.tex": "\\problemname{Tiny}\nAdd two numbers.\n",
    "problem_statement/problem.pdf": "%PDF-1.4\n% the statement DOMjudge shows\n",
    "data/sample/01.in": "1 2\n",
    "data/sample/01.ans": "3\n",
    "data/secret/01.in": "2 3\n",
    "data/secret/01.ans": "5\n",
    "data/secret/01.desc": "the sample\n",
    "submissions/accepted/add.cpp": "#include <cstdio>\nint main(){int a,b;std::scanf(\"%d%d\",&a,&b);"
                                    "std::printf(\"%d\\n\",a+b);}\n",
    ".timelimit": "2\n",
    "input_validators/in/build": "#!/bin/sh\ntrue\n",
    "input_validators/in/run": "#!/bin/sh\nexit 42\n",
}
EXEC = {"input_validators/in/build", "input_validators/in/run"}


def make(root):
    shutil.rmtree(root, ignore_errors=True)
    for rel, text in FILES.items():
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w", newline="") as f:
            f.write(text)
        os.chmod(p, 0o755 if rel in EXEC else 0o644)
    return root


def edit(rel, old, new):
    def apply(root):
        p = os.path.join(root, rel)
        data = open(p, "rb").read()
        assert old in data, (rel, old)
        open(p, "wb").write(data.replace(old, new, 1))
    return apply


def add(rel, data):
    def apply(root):
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        open(p, "wb").write(data)
    return apply


def remove(rel):
    def apply(root):
        p = os.path.join(root, rel)
        shutil.rmtree(p) if os.path.isdir(p) else os.unlink(p)
    return apply


def chmod(rel, mode):
    return lambda root: os.chmod(os.path.join(root, rel), mode)


def link(rel, target):
    return lambda root: os.symlink(target, os.path.join(root, rel))


def both(a, b):
    return lambda root: (a(root), b(root))


# (what is broken, change to the valid package, a word the message must hold)
CASES = [
    ("carriage return", edit("data/secret/01.ans", b"5\n", b"5\r\n"), "carriage return"),
    ("byte-order mark", edit("problem_statement/problem.en.tex", b"\\", b"\xef\xbb\xbf\\"), "byte-order"),
    ("no final newline", edit("data/secret/01.in", b"3\n", b"3"), "no newline at the end"),
    ("not UTF-8", edit("data/secret/01.desc", b"the", b"\xff"), "not UTF-8"),
    ("name with a space", add("data/secret/0 2.in", b"1\n"), "file-name rule"),
    ("name starting with _", add("submissions/accepted/_x.cpp", b"int main(){}\n"), "file-name rule"),
    ("one-letter name", add("submissions/accepted/x/x.cpp", b"int main(){}\n"), "file-name rule"),
    ("input without answer", add("data/secret/02.in", b"1 1\n"), "no 02.ans"),
    ("description without input", add("data/secret/03.desc", b"x\n"), "no 03.in"),
    ("a sample copied into secret", add("data/secret/02.in", b"1 2\n"), "the same input as data/sample/01.in"),
    ("stray file in data", add("data/secret/01.txt", b"x\n"), "not a test-case file"),
    ("data group other than sample and secret", add("data/extra/01.in", b"1\n"), "only sample/ and secret/"),
    ("no secret data", remove("data/secret"), "data/secret: missing"),
    ("no accepted submission", remove("submissions/accepted/add.cpp"), "no accepted submission"),
    ("no input validator", remove("input_validators/in"), "no validator"),
    ("run script not executable", chmod("input_validators/in/run", 0o644), "not executable"),
    ("not a verdict folder", add("submissions/wrong/x.cpp", b"int main(){}\n"), "not a verdict folder"),
    ("statement without \\problemname", edit("problem_statement/problem.en.tex", b"\\problemname{Tiny}", b""),
     "\\problemname"),
    ("statement under another name", both(remove("problem_statement/problem.en.tex"),
                                          remove("problem_statement/problem.pdf")), "no problem."),
    ("unknown key", edit("problem.yaml", b"name:", b"title: x\nname:"), "unknown key title"),
    ("format version the verifier refuses", edit("problem.yaml", b"legacy", b"legacy-icpc"), "not legacy"),
    ("other format version", edit("problem.yaml", b"legacy", b"2023-07"), "not legacy"),
    ("uuid that is none", edit("problem.yaml", b"0b5c5a8e-", b"x"), "not a UUID"),
    ("unknown license", edit("problem.yaml", b"cc by", b"mit"), "license"),
    # source stands in for a missing rights_owner, so both go.
    ("license without owner", both(edit("problem.yaml", b"rights_owner: Someone\n", b""),
                                   edit("problem.yaml", b"source: Tests\n", b"")), "needs a rights_owner"),
    ("source_url without source", edit("problem.yaml", b"source: Tests", b"source_url: x"), "without source"),
    ("unknown limit", edit("problem.yaml", b"  memory", b"  time: 2,\n  memory"), "unknown limit time"),
    ("memory not a number", edit("problem.yaml", b"memory: 1024", b"memory: lots"), "not a positive int"),
    ("memory a quoted number", edit("problem.yaml", b"memory: 1024", b"memory: '1024'"), "not a positive int"),
    ("name not a string", edit("problem.yaml", b"name: Tiny", b"name: [Tiny]"), "name not a string"),
    ("bad validation", edit("problem.yaml", b"validation: default", b"validation: strict"), "validation"),
    ("custom without output validator", edit("problem.yaml", b"validation: default", b"validation: custom"),
     "output_validators"),
    ("not YAML", edit("problem.yaml", b"name: Tiny", b"name: [Tiny"), "problem.yaml: line"),
    (".timelimit not a number", edit(".timelimit", b"2", b"2 s"), ".timelimit: not a number"),
    (".timelimit of zero", edit(".timelimit", b"2", b"0"), ".timelimit: not a number"),
    (".timelimit below the root", add("data/.timelimit", b"2\n"), "file-name rule"),
    ("link out of the package", link("data/secret/02.in", "/etc/hostname"), "a symbolic link"),
    ("link within the package", link("data/secret/02.in", "01.in"), "a symbolic link"),
]


def check_package(*args):
    return subprocess.run([os.path.join(bin_dir, "check-package"), *args], capture_output=True, text=True)


failures = []
good = make(os.path.join(work, "good", "tiny"))
r = check_package(good)
if r.returncode != 0:
    failures.append(f"the valid package is rejected: {r.stdout}{r.stderr}")
for what, change, word in CASES:
    root = make(os.path.join(work, "broken", "tiny"))
    change(root)
    r = check_package(root)
    if r.returncode != 1 or word not in r.stdout:
        failures.append(f"{what}: exit {r.returncode}, wanted 1 and a message with {word!r}; got "
                        f"{(r.stdout + r.stderr).strip()!r}")

# The package reader takes the limits from the hand-written YAML, and the
# verifier's defaults for what it leaves out.
got = package_reader.reading(good, problem_yaml.read(good))
if got != package_reader.Reading(memory_mib=1024, multiplier=2.0, margin=2.0) or got.limit(0.41) != 1.0 \
        or got.limit(0.51) != 2.0:
    failures.append(f"limits read from the fixture's problem.yaml: {got}")
if package_reader.reading(good, {}) != package_reader.Reading(1024, 5.0, 2.0):
    failures.append(f"defaults for a problem.yaml without limits: {package_reader.reading(good, {})}")

# A folder without problem.yaml is refused before its tree is read: one
# usage line, none of the broken rules of its files.
root = make(os.path.join(work, "broken", "tiny"))
remove("problem.yaml")(root)
add("data/secret/0 2.in", b"1\r\n")(root)
r = check_package(root)
if r.returncode != 2 or "none of problem.yaml" not in r.stderr or r.stdout or "0 2.in" in r.stderr:
    failures.append(f"a folder without problem.yaml: exit {r.returncode}, wanted 2 and one line; got "
                    f"{(r.stdout + r.stderr).strip()!r}")

# The package's time limit from the median of the readings: the multiplier
# rounded down to a tenth within 1 to 10, the limit multiplier times figure
# rounded up (at least 1 s).  (stated s, readings s, multiplier, limit s)
for stated, maxima, mult, lim in [(8.0, [2.6, 2.5, 9.0], 3.0, 8.0), (8.0, [2.9, 2.7, 2.8], 2.8, 8.0),
                                  (8.0, [0.01, 0.12, 0.02], 10.0, 1.0), (3.0, [0.31, 0.25, 0.3], 10.0, 3.0),
                                  (3.0, [4.0, 4.2, 3.9], 1.0, 4.0), (8.0, [0.0, 0.0, 0.0], 10.0, 1.0)]:
    fig = time_limit.figure(maxima)[0]
    got = time_limit.multiplier(stated, fig)
    reading = package_reader.Reading(1024, got, 2.0)
    if (got, reading.limit(fig)) != (mult, lim):
        failures.append(f"time limit of {maxima} s against {stated} s: multiplier {got}, limit "
                        f"{reading.limit(fig)}; wanted {mult}, {lim}")
# Too slow only if every reading ran out twice the margin.
for readings, slow in [([4.0, 4.0, 4.0], True), ([4.0, 3.2, 4.0], False), ([], False)]:
    if time_limit.too_slow(readings, 2.0) != slow:
        failures.append(f"too slow at margin 2 s with readings {readings}: not {slow}")

bad_name = make(os.path.join(work, "named", "Tiny_1"))
r = check_package(bad_name)
if r.returncode != 1 or "lower-case letters" not in r.stdout:
    failures.append(f"package name Tiny_1: exit {r.returncode}: {r.stdout.strip()!r}")

z1 = package.zip_package(good)
first = open(z1, "rb").read()
os.utime(os.path.join(good, "data/secret/01.in"), (0, 0))
z2 = package.zip_package(good)
if open(z2, "rb").read() != first:
    failures.append("the zip of the same package differs when made again")
r = check_package(good, "--zip", z1)
if r.returncode != 0:
    failures.append(f"the zip of the valid package is rejected: {r.stdout.strip()!r}")
open(os.path.join(good, "data/secret/01.ans"), "w").write("4\n")
r = check_package(good, "--zip", z1)
if r.returncode != 1 or "differs" not in r.stdout:
    failures.append(f"a zip that differs from its directory passes: {r.stdout.strip()!r}")

# DOMjudge's zip without the statement PDF: teams would get no statement.
nopdf = make(os.path.join(work, "nopdf", "tiny"))
os.remove(os.path.join(nopdf, "problem_statement", "problem.pdf"))
r = check_package(nopdf, "--zip", package.zip_package(nopdf))
if r.returncode != 1 or "no problem_statement/problem.pdf: DOMjudge shows teams no statement" not in r.stdout:
    failures.append(f"a zip without problem.pdf passes: {r.stdout.strip()!r}")

# The zip of the old layout, the files under a folder of the package's
# name, is refused: DOMjudge and Kattis read problem.yaml at the root.
nested = os.path.join(work, "nested", "tiny.zip")
os.makedirs(os.path.dirname(nested), exist_ok=True)
with zipfile.ZipFile(nested, "w") as z:
    for rel in FILES:
        z.writestr("tiny/" + rel, open(os.path.join(good, rel), "rb").read())
r = check_package(good, "--zip", nested)
if r.returncode != 1 or "belong at the root" not in r.stdout:
    failures.append(f"a zip with the files under tiny/ passes: {r.stdout.strip()!r}")

for f in failures:
    print("FAIL:", f)
print(f"check-package: {len(CASES)} broken copies and the other checks, {len(failures)} failed")
sys.exit(1 if failures else 0)
