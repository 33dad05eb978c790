#!/usr/bin/env python3
"""check-package on the CMS and Polygon layouts that make-tests wrote: both
problems pass, and each generated test of the Polygon packages is what gen
writes from its cmd (as script.txt says); then copies of the two-rings ones broken one way each must
fail, check-package naming the reader and the rule, once: the first rule
that reader finds broken (a file that is no regular file is refused before
any reader's rule).

  check_layouts.py BIN_DIR PACKAGES WORK_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET


def edit(rel, old, new):
    def change(d):
        path = os.path.join(d, rel)
        text = open(path, encoding="utf-8").read()
        if old not in text:
            raise SystemExit(f"FAIL the fixture's {rel} holds no {old!r}")
        open(path, "w", encoding="utf-8").write(text.replace(old, new, 1))
    return change


def remove(rel):
    return lambda d: (shutil.rmtree if os.path.isdir(os.path.join(d, rel)) else os.remove)(os.path.join(d, rel))


def put(rel, data):
    return lambda d: open(os.path.join(d, rel), "wb").write(data)


def link(rel, target):
    return lambda d: os.symlink(target, os.path.join(d, rel))


def both(a, b):
    return lambda d: (a(d), b(d))


def dynamic_checker(d):
    subprocess.run(["g++", "-O2", "-DCMS", "-o", os.path.join(d, "check", "checker"),
                    os.path.join(BIN, "..", "testlib", "tworings", "check.cpp")], check=True)


# Polygon's folder of tests.
T = "tests"

# (layout, what is broken, change, the reader and a piece of its message)
CASES = [
    ("cms", "task.yaml gone", remove("task.yaml"), None),
    ("cms", "title equal to name", edit("task.yaml", "title: Two Rings", "title: tworings"),
     "CMS (italy_yaml): task.yaml: the title equals the name"),
    ("cms", "no statement", remove("statement"), "CMS (italy_yaml): statement/: missing"),
    ("cms", "statement not a PDF", put("statement/statement.pdf", b"text\n"),
     "CMS (italy_yaml): statement/statement.pdf: not a PDF file"),
    ("cms", "memory in bytes", edit("task.yaml", "memory_limit: 256", "memory_limit: 268435456.5"),
     "CMS (italy_yaml): task.yaml: memory_limit is not a whole number of MiB"),
    ("cms", "input from a file", edit("task.yaml", "infile: ''", "infile: input.txt"),
     "CMS (italy_yaml): task.yaml: infile is 'input.txt'"),
    ("cms", "no outfile key", edit("task.yaml", "outfile: ''\n", ""),
     "CMS (italy_yaml): task.yaml: outfile is 'output.txt'"),
    ("cms", "dynamic checker", dynamic_checker, "CMS (italy_yaml): check/checker: a dynamic executable"),
    ("cms", "no checker", remove("check/checker"), "CMS (italy_yaml): check/checker: missing"),
    ("cms", "groups short of the tests", edit("task.yaml", "n_input: 7", "n_input: 8"),
     "CMS (italy_yaml): task.yaml: the groups hold 7 tests and 100 points, not n_input = 8"),
    ("cms", "no n_input", edit("task.yaml", "n_input: 7\n", ""), "CMS (italy_yaml): task.yaml: no n_input"),
    ("cms", "a test missing", remove("output/output6.txt"), "CMS (italy_yaml): output/output6.txt: missing"),
    ("cms", "a test beyond n_input", put("input/input7.txt", b"5 0 0\n1 2 3 4 5\n"),
     "CMS (italy_yaml): input/input7.txt: beyond n_input = 7"),
    ("cms", "CR LF test", put("input/input3.txt", b"5 0 0\r\n1 2 3 4 5\r\n"),
     "CMS (italy_yaml): input/input3.txt: carriage return on line 1"),
    ("polygon", "folder name", None, "CMS (polygon): the folder's name 'Two_Rings'"),
    ("polygon", "output to a file", edit("problem.xml", 'output-file=""', 'output-file="output.txt"'),
     "CMS (polygon): problem.xml: <judging output-file='output.txt'>"),
    ("polygon", "testset not named tests", edit("problem.xml", 'testset name="tests"', 'testset name="main"'),
     "CMS (polygon): problem.xml: no testset named tests"),
    ("polygon", "time limit in seconds", edit("problem.xml", "<time-limit>3000<", "<time-limit>3.0<"),
     "CMS (polygon): problem.xml: testset tests: time-limit is not a whole number"),
    ("polygon", "answer missing", remove(f"{T}/07.a"), f"CMS (polygon): {T}/07.a: missing (test-count is 7)"),
    ("polygon", "unnumbered extra test", put(f"{T}/08", b"5 0 0\n1 2 3 4 5\n"),
     f"CMS (polygon): {T}/08: not a test of the 7"),
    ("polygon", "no files/check.cpp", remove("files/check.cpp"), "CMS (polygon): files/check.cpp: missing"),
    ("polygon", "no PDF", remove("statements"), "CMS (polygon): statements/.pdf/english/problem.pdf: missing"),
    ("polygon", "short-name with a dot", edit("problem.xml", 'short-name="tworings"', 'short-name="."'),
     "Polygon2DOMjudge: problem.xml: short-name '.'"),
    ("polygon", "test count off", edit("problem.xml", "<test-count>7<", "<test-count>6<"),
     "Polygon2DOMjudge: problem.xml: 7 <test> elements, test-count 6"),
    ("polygon", "unknown tag", edit("problem.xml", 'tag="wrong-answer"', 'tag="wrong"'),
     "Polygon2DOMjudge: problem.xml: solution solutions/"),
    ("polygon", "no main solution", edit("problem.xml", 'tag="main"', 'tag="accepted"'),
     "Polygon2DOMjudge: problem.xml: 0 solutions tagged main"),
    # Refused before any reader's rule: the package is not read.
    ("polygon", "a test linked out", both(remove(f"{T}/07"), link(f"{T}/07", "/etc/passwd")),
     f"{T}/07: a symbolic link"),
    ("cms", "a test linked out", both(remove("input/input0.txt"), link("input/input0.txt", "/etc/passwd")),
     "input/input0.txt: a symbolic link"),
]

BIN = ""


def check_package(*args):
    done = subprocess.run([os.path.join(BIN, "check-package"), *args], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def regenerated(packages):
    """Each generated test of the Polygon packages: its cmd run with gen
    writes its file, and script.txt holds the line `cmd > N`.  Returns the
    number of failures."""
    failed = 0
    for name in ("versionwalks", "tworings"):
        pkg = os.path.join(packages, "polygon", name)
        tests = ET.parse(os.path.join(pkg, "problem.xml")).getroot().find("judging/testset").find("tests")
        made = [(i + 1, t.get("cmd")) for i, t in enumerate(tests.findall("test")) if t.get("method") == "generated"]
        lines = open(os.path.join(pkg, "script.txt")).read().splitlines() if made else []
        if lines != [f"{cmd} > {i}" for i, cmd in made]:
            print(f"FAIL polygon/{name}/script.txt does not hold the generated tests' lines")
            failed += 1
        for i, cmd in made:
            words = cmd.split()
            out = subprocess.run([os.path.join(BIN, words[0])] + words[1:], capture_output=True).stdout
            if out != open(os.path.join(pkg, T, f"{i:02d}"), "rb").read():
                print(f"FAIL polygon/{name}: {cmd} does not write test {i:02d}")
                failed += 1
        print(f"polygon/{name}: {len(made)} generated tests, each written again by its cmd")
    return failed


def main():
    global BIN
    BIN, packages, work = sys.argv[1:4]
    dirs = [os.path.join(packages, layout, name) for layout in ("cms", "polygon") for name in ("versionwalks", "tworings")]
    rc, out = check_package(*dirs)
    if rc != 0 or out.count(": ok\n") != 4:
        raise SystemExit(f"FAIL check-package refuses what make-tests wrote:\n{out}")
    failed = regenerated(packages)
    for layout, what, change, want in CASES:
        d = os.path.join(work, f"{layout}-{re.sub('[^a-z]+', '-', what)}", "tworings")
        shutil.rmtree(os.path.dirname(d), ignore_errors=True)
        shutil.copytree(os.path.join(packages, layout, "tworings"), d, symlinks=True)
        if change is None:  # the folder's own name
            os.rename(d, os.path.join(os.path.dirname(d), "Two_Rings"))
            d = os.path.join(os.path.dirname(d), "Two_Rings")
        else:
            change(d)
        rc, out = check_package(d)
        expected = 2 if want is None else 1
        reader = want.split(":")[0] if want and want.startswith(("CMS", "Polygon")) else ""
        if rc != expected or (want and want not in out) or (reader and out.count(f": {reader}: ") != 1):
            print(f"FAIL {layout}, {what}: exit {rc}, said:\n{out}     want exit {expected} and: {want}")
            failed += 1
    print(f"{len(CASES)} broken copies: {len(CASES) - failed} named as meant")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
