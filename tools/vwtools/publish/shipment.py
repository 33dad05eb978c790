"""What a finished problem package ships, for the writers of the other
systems' layouts (cms_task.py, polygon_package.py).

from_package(...) reads it off the package directory that package.py has
just written and judged: the tests in judging order (samples, then secret,
by name), how each secret one was made (a gen call, or a file), the
limits, the statement's PDF, the testlib upload files of the problem
(checker, validator, generator) and the submissions by the folder of their
verdict, with the verdict each was made for and the ones left out.  Costs a
listing of the package; nothing is copied here.  Verified through the
package test, which loads what the writers make from it.
"""

import dataclasses
import os

from ..judge.package import package_reader


@dataclasses.dataclass(frozen=True)
class Test:
    input: str          # path of the input file
    answer: str         # path of its answer file
    sample: bool
    cmd: str            # the gen call that makes it ("gen FAMILY SEED [N Q]"), or "" for a file
    description: str    # how it was made, one line


@dataclasses.dataclass(frozen=True)
class Solution:
    path: str
    folder: str         # its verdict folder in the package (accepted, wrong_answer, ...)
    made_for: str       # the verdict it is made to get: AC, WA, TLE, RTE or MLE


@dataclasses.dataclass(frozen=True)
class Shipment:
    name: str           # the package's name, lower-case letters and digits
    title: str
    time_limit_s: float  # the package's time limit (.timelimit), whole seconds
    memory_mib: int
    tests: tuple
    checker: str        # the upload file of check made for the task (testlib conventions)
    validator: str      # the upload file of validate made for the task
    generator: str      # the upload file of gen, or "" where every test is a file
    statement_pdf: str  # problem_statement/problem.pdf, or "" where none was made
    solutions: tuple    # Solution, the main one (the first accepted) first
    left_out: tuple     # (file name, why), the solutions the package left out


def _description(how):
    return " ".join(how.split())


def from_package(pkg, name, title, lim, limit_s, uploads, hows, filed, dropped, main):
    """The Shipment of the package directory pkg.  uploads: the build's
    testlib/ folder (uploads/NAME/check.cpp ...); hows: {test number in
    data/: how it was made} ("gen ..." for a gen call); filed: {file name:
    (folder, verdict made for)}; dropped: {file name: why}; main: the file
    name of the main solution."""
    tests = []
    for t in package_reader.tests(pkg):
        group, number = t.name.split("/")
        base = os.path.join(pkg, "data", group, number)
        how = hows.get(number, "") if group == "secret" else hows.get("sample/" + number, "")
        tests.append(Test(base + ".in", base + ".ans", group == "sample",
                          how if how.startswith("gen ") else "", _description(how)))
    gen = os.path.join(uploads, name, "gen.cpp")
    pdf = os.path.join(pkg, "problem_statement", "problem.pdf")
    order = sorted(filed, key=lambda n: (n != main, filed[n][0] != "accepted", n))
    return Shipment(name, title, limit_s, lim.memory_mib, tuple(tests), os.path.join(uploads, name, "check.cpp"),
                    os.path.join(uploads, name, "validate.cpp"),
                    gen if any(t.cmd for t in tests) else "", pdf if os.path.isfile(pdf) else "",
                    tuple(Solution(os.path.join(pkg, "submissions", filed[n][0], n), *filed[n]) for n in order),
                    tuple(sorted(dropped.items())))


def notes(ship, carried):
    """The comment lines a layout's own metadata file gets: the solutions
    left out, and what carried (a sentence of the layout) says about the
    ones it holds."""
    lines = [f"Made by make-tests from the problem package {ship.name}."]
    if carried:
        lines.append(carried)
    for n, why in ship.left_out:
        lines.append(f"Left out: {n}: {why}.")
    return lines
