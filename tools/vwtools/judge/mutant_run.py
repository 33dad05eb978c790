"""One mutant through the test set, and a survivor through stress.

A mutant is compiled with judge's flags but -O1 (most mutants die on the
first test, so the compiler's time dominates), compared byte for byte with
the unchanged program compiled alike (a change the compiler throws away, as
in an inactive #if branch, makes the same code), then judged with judge's
launcher and check, test by test in the set's order, until a test rejects
it.  Its data segment and private mappings are capped at DATA_FACTOR
times the task's memory limit (RLIMIT_DATA), so that a mutant that
allocates without end fails (RTE) instead of taking the machine's memory;
the address space stays unlimited, as judge leaves it, so that the
programs choose their stack as they do there.  A survivor goes to `stress
--solution` against brute on seeded tests of every family.  Costs one
compilation and, for a survivor, one run of every test of its task.
Verified by tests/mutants (mutants.small).
"""

import filecmp
import os
import re
import shutil
import subprocess
from dataclasses import dataclass

from . import limits
from .compile import CXX_FLAGS, CompileError, compile_cpp
from .judging import RunLimits, judge_one

MUTANT_FLAGS = ["-O1"]   # after judge's flags: the last -O wins
SHOWN_FLAGS = " ".join(["-O1"] + [f for f in CXX_FLAGS if not f.startswith("-O")])
DATA_FACTOR = 4
STRESS_TIMEOUT_S = 30    # a run of stress's that takes longer counts as hung
NOT_BRUTE_FAMILIES = ("small-badk",)   # outside the input contract (k < 1)


@dataclass
class Result:
    status: str          # "not compiled", "same code", "killed", "survived"
    test: str = ""       # the test that killed it
    verdict: str = ""
    detail: str = ""     # check's reason, the compiler's first error
    check: str = ""      # for a survivor: "missing test", "probably equivalent", "not checked"
    found: list = None   # stress's report lines, the input it kept
    exe: str = ""


def build(cxx, text, folder, program, exe_name):
    """Compiles text into folder/exe_name; the source is always named
    PROGRAM.cpp, so that equal code gives equal bytes."""
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, program + ".cpp")
    with open(source, "w") as f:
        f.write(text)
    exe = os.path.join(folder, exe_name)
    compile_cpp(cxx, [source], exe, MUTANT_FLAGS)
    return exe


def first_failure(bin_dir, exe, task, tests, work):
    """The first test (in order) that rejects exe and its Outcome, or (None, None)."""
    stated = limits.BY_TASK[task]
    run_limits = RunLimits(stated.time_s, stated.memory_mib, False,
                           data_mib=stated.memory_mib * DATA_FACTOR)
    for t in tests:
        folder = os.path.join(work, "run")
        try:
            o = judge_one(bin_dir, [exe], t, run_limits, folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        if o.verdict != "AC":
            return t, o
    return None, None


def _first_error(message):
    for line in message.splitlines():
        if "error:" in line:
            return line.split("error:", 1)[1].strip()
    return message.splitlines()[-1].strip() if message else ""


def run_mutant(m, text, program, task, ctx):
    """Compiles and judges mutant m of text; ctx holds bin_dir, cxx, work,
    tests and original (the unchanged program's executable)."""
    folder = os.path.join(ctx.work, program, m.name)
    try:
        exe = build(ctx.cxx, m.apply(text), folder, program, f"{program}-{m.name}")
    except CompileError as e:
        shutil.rmtree(folder, ignore_errors=True)
        return Result("not compiled", detail=_first_error(str(e)))
    if filecmp.cmp(exe, ctx.original, shallow=False):
        shutil.rmtree(folder, ignore_errors=True)
        return Result("same code")
    t, o = first_failure(ctx.bin_dir, exe, task, ctx.tests, folder)
    if t is not None:
        shutil.rmtree(folder, ignore_errors=True)
        return Result("killed", t.name, o.verdict, o.detail)
    return Result("survived", exe=exe)


def stress_takes_solutions(bin_dir):
    """Whether this build's stress has --solution."""
    try:
        done = subprocess.run([os.path.join(bin_dir, "stress"), "--help"], capture_output=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return False
    return done.returncode == 0 and b"--solution" in done.stdout


def stress_survivor(r, task, families, cases, jobs, keep, ctx):
    """Sets r.check and r.found from `stress --solution r.exe`: a difference
    with brute is a missing test (its input kept in keep), none "probably
    equivalent"."""
    # stress's default families for a setter's solution: every family of its
    # task within the input contract.
    cmd = [os.path.join(ctx.bin_dir, "stress"), "--bin", ctx.bin_dir, "--solution", r.exe, "--task", task,
           "--cases", str(cases), "--jobs", str(jobs), "--timeout", str(STRESS_TIMEOUT_S),
           "--keep", os.path.join(os.path.dirname(r.exe), "stress")]
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = done.stdout.decode(errors="replace").strip().splitlines()
    if done.returncode == 0:
        r.check, r.found = "probably equivalent", out[-1:]
        return
    kept = next((m.group(1) for line in out for m in [re.search(r"kept in (\S+)\.\*", line)] if m), None)
    if done.returncode == 1 and kept and os.path.isfile(kept + ".in"):
        os.makedirs(keep, exist_ok=True)
        name = os.path.join(keep, os.path.basename(r.exe) + ".in")
        shutil.copyfile(kept + ".in", name)
        r.check, r.found = "missing test", [line for line in out if not line.lstrip().startswith(("kept in", "rerun"))]
        r.found.append(f"input: {os.path.abspath(name)}")
        return
    err = done.stderr.decode(errors="replace").strip()
    r.check, r.found = "not checked", [f"stress failed (exit {done.returncode}): {err[:300]}"]
