"""One mutant through the judging modes (mutant_modes), and the unchanged
program through the same modes first.

A mutant is compiled once in the plain build and compared byte for byte
with the program compiled alike: equal bytes are "same code" (a change the
compiler throws away, as in an inactive #if branch).  Equal bytes to an
earlier mutant's make it a duplicate: it is judged once, through its first
twin (Ledger).  Otherwise it is judged mode by mode, each test in the
order Plan gives (smallest input first: most mutants die in the first
seconds), stopping at the first test that rejects it; a
mutant every plain mode accepts is compiled once more with the sanitizers
and judged on the tests that the program's own sanitizer build passes.
Costs one plain compilation per mutant, a sanitizer one per survivor of
the plain modes, and a run of every test per mode for a survivor; with
a cache (mutant_cache), only the runs of tests the mutant has not met.
Verified by tests/mutants (mutants.small).
"""

import dataclasses
import hashlib
import os
import shutil
import threading
import time
from dataclasses import dataclass, field

from . import mutant_modes
from ..run.compile import CompileError, compile_cpp
from ..run.judging import judge_one


@dataclass
class Result:
    status: str          # "not compiled", "same code", "killed", "survived"
    test: str = ""       # the test that killed it
    verdict: str = ""
    detail: str = ""     # check's reason, the compiler's first error
    mode: str = ""       # the mode that killed it
    same_as: str = ""    # the mutant of the same code whose judging this is
    check: str = ""      # for a survivor: see mutant_equivalence
    found: list = field(default_factory=list)   # what shows it, line by line
    exe: str = ""        # a survivor's plain build


@dataclass
class Plan:
    """What every mutant of one program is judged with."""
    bin_dir: str
    cxx: str
    work: str
    program: str
    task: str
    modes: list          # [Mode]
    tests: list          # the task's tests, smallest input first
    sanitizer_tests: list = field(default_factory=list)   # those the sanitizer build of the program passes
    original: bytes = b""
    cache: object = None           # a mutant_cache.Cache, or None
    context: str = ""              # the verdicts' key part in it
    digests: dict = field(default_factory=dict)   # {test name: what the cache knows it by}


class Ledger:
    """The first mutant of each object code, shared by the judging threads."""

    def __init__(self):
        self._lock = threading.Lock()
        self._first = {}

    def claim(self, digest, name):
        """The name of the first mutant that claimed digest (name itself if none)."""
        with self._lock:
            return self._first.setdefault(digest, name)


def build(plan, text, folder, exe_name, sanitizer=False):
    """Compiles text into folder/exe_name; the source is always named
    PROGRAM.cpp, so that equal code gives equal bytes."""
    os.makedirs(folder, exist_ok=True)
    sources = [os.path.join(folder, plan.program + ".cpp")]
    with open(sources[0], "w") as f:
        f.write(text)
    flags = mutant_modes.PLAIN_FLAGS
    if sanitizer:
        flags = mutant_modes.SANITIZER_FLAGS
        sources.append(os.path.join(folder, "sanitizer_options.cpp"))
        with open(sources[1], "w") as f:
            f.write(mutant_modes.sanitizer_options(plan.modes[-1]))
    exe = os.path.join(folder, exe_name)
    compile_cpp(plan.cxx, sources, exe, flags=flags)
    return exe


def judge_test(plan, exe, mode, test, work):
    """The Outcome of exe on test under mode; a sanitizer's report is its detail."""
    folder = os.path.join(work, "run")
    try:
        o = judge_one(plan.bin_dir, [exe], test, mode.limits, folder)
        report = _sanitizer_report(os.path.join(folder, "stderr")) if mode.sanitizer and o.verdict != "AC" else ""
        return dataclasses.replace(o, detail=report) if report else o
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def _sanitizer_report(path):
    """The line that names what a sanitizer found, from a run's standard error."""
    try:
        with open(path, errors="replace") as f:
            lines = f.read(1 << 20).splitlines()
    except OSError:
        return ""
    for marker in ("SUMMARY: ", "runtime error: ", "ERROR: "):
        for line in lines:
            if marker in line:
                return line[line.index(marker):].strip()
    return ""


def _first_error(message):
    for line in message.splitlines():
        if "error:" in line:
            return line.split("error:", 1)[1].strip()
    return message.splitlines()[-1].strip() if message else ""


def _digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).digest()


def run_mutant(m, text, plan, ledger):
    """Compiles and judges mutant m of text; a survivor keeps its plain build."""
    folder = os.path.join(plan.work, plan.program, m.name)
    try:
        exe = build(plan, m.apply(text), folder, f"{plan.program}-{m.name}")
    except CompileError as e:
        shutil.rmtree(folder, ignore_errors=True)
        return Result("not compiled", detail=_first_error(str(e)))
    digest = _digest(exe)
    if digest == plan.original:
        shutil.rmtree(folder, ignore_errors=True)
        return Result("same code")
    first = ledger.claim(digest, m.name)
    if first != m.name:
        shutil.rmtree(folder, ignore_errors=True)
        return Result("duplicate", same_as=first)
    known = _known(plan, digest.hex())
    began = time.monotonic()
    r, ran = _judged(m, text, plan, folder, exe, known)
    if plan.cache and not ran and known["seconds"]:
        plan.cache.count("verdict", known["seconds"])
    elif plan.cache:
        plan.cache.put("verdict", plan.context, digest.hex(),
                       {"killed": known["killed"], "passed": {k: sorted(v) for k, v in known["passed"].items()}},
                       known["seconds"] + time.monotonic() - began)
    return r


def _known(plan, digest):
    """What the cache knows of the mutant of this plain build: the kill
    {test, mode, verdict, detail} or None, the tests it passed {mode: set of
    test digests}, and the seconds all that took."""
    stored = plan.cache.get("verdict", plan.context, digest, ("killed", "passed")) if plan.cache else None
    known = {"killed": None, "passed": {}, "seconds": 0.0}
    if stored and isinstance(stored["killed"], (dict, type(None))) and isinstance(stored["passed"], dict):
        known = {"killed": stored["killed"], "seconds": float(stored.get("seconds", 0)),
                 "passed": {k: set(v) for k, v in stored["passed"].items()}}
    return known


def _judged(m, text, plan, folder, exe, known):
    """(the Result of the modes on mutant m, whose plain build is exe;
    whether a test was run).  A kill known stands where its test still is;
    a test known passed in a mode is not run again in it.  Fills known."""
    kill = known["killed"]
    if kill:
        mode = next((mode for mode in plan.modes if repr(mode) == kill.get("mode")), None)
        tests = plan.sanitizer_tests if mode and mode.sanitizer else plan.tests
        by = next((t for t in tests if plan.digests.get(t.name) == kill.get("test")), None)
        if mode and by:
            shutil.rmtree(folder, ignore_errors=True)
            return Result("killed", by.name, kill.get("verdict", ""), kill.get("detail", ""), mode.name), False
        known["killed"] = None
    ran = False
    for mode in plan.modes:
        passed = known["passed"].setdefault(repr(mode), set())
        tests = [t for t in (plan.sanitizer_tests if mode.sanitizer else plan.tests)
                 if plan.digests.get(t.name) not in passed]
        if not tests:
            continue
        ran = True
        if mode.sanitizer:
            try:
                judged = build(plan, m.apply(text), os.path.join(folder, "sanitizer"), f"{plan.program}-{m.name}",
                               sanitizer=True)
            except CompileError as e:
                return Result("survived", exe=exe, found=[f"the sanitizer build does not compile: {_first_error(str(e))}"]), True
        else:
            judged = exe
        for t in tests:
            o = judge_test(plan, judged, mode, t, folder)
            if o.verdict != "AC":
                shutil.rmtree(folder, ignore_errors=True)
                known["killed"] = {"test": plan.digests.get(t.name), "mode": repr(mode), "verdict": o.verdict,
                                   "detail": o.detail}
                return Result("killed", t.name, o.verdict, o.detail, mode.name), True
            if t.name in plan.digests:
                passed.add(plan.digests[t.name])
    shutil.rmtree(os.path.join(folder, "sanitizer"), ignore_errors=True)
    return Result("survived", exe=exe), ran


def resolve_duplicates(results):
    """results: {number: (mutant, Result)}.  Every mutant of one object code
    gets the fate of the one judged; the lowest-numbered of them is shown as
    judged, the others as its twins."""
    groups = {}
    for number, (m, r) in results.items():
        if r.status in ("duplicate", "killed", "survived"):
            groups.setdefault(r.same_as or m.name, []).append(number)
    for judged_name, numbers in groups.items():
        numbers.sort()
        judged = next(results[n][1] for n in numbers if results[n][0].name == judged_name)
        lowest = results[numbers[0]][0].name
        for n in numbers:
            m, _ = results[n]
            twin = Result(**{**judged.__dict__, "found": list(judged.found)})
            twin.same_as = "" if m.name == lowest else lowest
            results[n] = (m, twin)


def plan_for(bin_dir, cxx, work, program, text, task, tests):
    """Builds the program in both builds and judges it on every test in
    every mode.  Its plain build must pass them all (else ValueError with
    the reason; CompileError when it does not compile).  Returns the Plan,
    its tests ordered smallest input first (the quick ones, where most
    mutants die; an order that is the same on every run), and the tests that the program's sanitizer build fails
    [(test, Outcome)], which the sanitizer mode leaves out."""
    plan = Plan(bin_dir, cxx, work, program, task, mutant_modes.modes(task), list(tests))
    folder = os.path.join(work, program, "original")
    exe = build(plan, text, folder, program)
    plan.original = _digest(exe)
    for mode in plan.modes[:-1]:
        for t in tests:
            o = judge_test(plan, exe, mode, t, folder)
            if o.verdict != "AC":
                raise ValueError(f"{program} itself, compiled alike, fails test {t.name} under {mode.name} "
                                 f"({o.verdict}{': ' + o.detail if o.detail else ''}): its mutants cannot be judged "
                                 "on this set")
    plan.tests = sorted(tests, key=lambda t: os.path.getsize(t.input))
    try:
        sanitized = build(plan, text, os.path.join(folder, "sanitizer"), program, sanitizer=True)
    except CompileError as e:
        raise ValueError(f"{program}'s sanitizer build does not compile: {_first_error(str(e))}") from None
    failed = []
    for t in plan.tests:
        o = judge_test(plan, sanitized, plan.modes[-1], t, folder)
        if o.verdict == "AC":
            plan.sanitizer_tests.append(t)
        else:
            failed.append((t, o))
    return plan, failed
