#!/usr/bin/env python3
"""judge's report with 17 solutions: the terminal form within 100 columns
with every cell on its test's lines, the Markdown form whole.

  layout  report.render on 17 solutions of package-like names (the longest
          of a real package), 20 tests, each cell different, one expectation
          unmet with a long reason, a long note
  judge   judge itself on the fixture set with 17 solutions, with --report

usage: check_report.py BIN_DIR FIXTURE_DIR   (BIN_DIR holds judge and vwtools)"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, sys.argv[1])
from vwtools.judge.run import report  # noqa: E402
from vwtools.judge.run.judging import Outcome  # noqa: E402

WIDTH = 100
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def check_width(what, text):
    for line in text.splitlines():
        if len(line) > WIDTH:
            fail(f"{what}: a line of {len(line)} columns: {line!r}")


class Test:
    def __init__(self, name):
        self.name = name


def layout():
    labels = [f"wrong_answer/shuffle_split-mutant_{i:02d}" for i in range(16)] + ["accepted/shuffle_split"]
    tests = [Test(f"secret/{k:02d}") for k in range(20)]
    results = {label: {t.name: Outcome("WA" if i < 16 and k == i else "AC", 0.01 * k + i, 3 + i, "")
                       for k, t in enumerate(tests)} for i, label in enumerate(labels)}
    runs = [(label, tests) for label in labels]
    expectations = {label: ("WA", "") for label in labels[:16]}
    expectations[labels[3]] = ("TLE", "expected TLE, but got WA at the first failing test, and no test is TLE "
                                      "at the limit or at the margin")
    expectations[labels[16]] = ("AC", "")
    notes = ["tworings: time limit 2 s of processor time (5 x the slowest accepted test, 0.31 s, rounded up; "
             "the others run to 4 s), memory limit 1024 MiB as address space, stack as large; a verdict is "
             "that of the first failing test (sample, then secret, by name)."]
    text = report.render(runs, results, expectations, notes)
    check_width("the terminal report", text)
    lines = text.splitlines()
    for t in tests:
        # The lines of a test's row: its own and the wrapped ones below it.
        mine = " ".join(line for line in lines if line.startswith(t.name + " "))
        for label in labels:
            cell = report.cell(results[label][t.name])
            if mine.count(cell) != 1:
                fail(f"{t.name} {label}: cell {cell!r} found {mine.count(cell)} times on its lines")
    for label in labels:
        if not any(line.startswith(label + " ") for line in lines):
            fail(f"no summary line of {label}")
    if not re.search(r"NOT MET, expected TLE, but got WA at the first failing test, and no test is TLE",
                     " ".join(" ".join(line.split()) for line in lines)):
        fail("the unmet expectation's reason is not in the terminal summary")
    md = report.render(runs, results, expectations, notes, markdown=True)
    for t in tests:
        row = f"| {t.name} | " + " | ".join(report.cell(results[label][t.name]) for label in labels) + " |"
        if row not in md.splitlines():
            fail(f"the Markdown report lacks the whole row {row[:60]}...")


def judge_run(bin_dir, fixtures):
    """judge on the fixture set with 17 solutions (the query programs
    repeated, a wrong one among them); the same checks on its output."""
    programs = ["treap_walk", "sets_walk", "block_sweep", "treap_walk_pruned"] * 4
    wrong = os.path.join(fixtures, "solutions", "wrong_answer", "off_by_one.cpp")
    with tempfile.TemporaryDirectory() as tmp:
        md = os.path.join(tmp, "report.md")
        r = subprocess.run([os.path.join(bin_dir, "judge"), "-j", "4", "--task", "query", "--report", md,
                            os.path.join(fixtures, "set")] + programs + [wrong + "=WA"],
                           capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            fail(f"judge with 17 solutions: exit {r.returncode}: {r.stderr[-2000:]}")
            return
        check_width("judge's standard output", r.stdout)
        row = [line for line in r.stdout.splitlines() if line.startswith("01 ")]
        if " ".join(row).count("AC ") != 16 or " ".join(row).count("WA ") != 1:
            fail(f"judge's terminal table does not hold the 17 verdicts of test 01: {row}")
        with open(md) as f:
            rows = [line for line in f if line.startswith("| 01 |")]
        if len(rows) != 1 or rows[0].count("|") != 19:
            fail(f"judge's --report does not hold test 01's whole row: {rows}")


layout()
judge_run(sys.argv[1], sys.argv[2])
if failures:
    sys.exit(1)
print("the report with 17 solutions fits 100 columns and holds every cell")
