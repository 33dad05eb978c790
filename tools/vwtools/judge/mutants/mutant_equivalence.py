"""Whether a survivor is shown equivalent to the program, and by what.

A survivor is equivalent only with evidence:
  "equivalent: reason"        its change has a record in the reasons file
                              (or a mutant of the same code has one);
  "equivalent: stress --full" `stress --solution EXE --full` compared it
                              with the reference programs at full size,
                              family by family, and found no difference
                              (exit 0);
otherwise it is "missing test" (stress found a difference or a run too
slow, exit 1: the input it kept is copied to --keep) or "not shown
equivalent" (no reason, and stress --full not available in this build or
unable to run).  Mutants of one object code share one stress run.  Costs
one stress run per survivor group without a reason (about 7 s of wall
time and 20 s of processor time for a query survivor, 18 families at full
size); several run at once, STRESS_JOBS tests each; none where the
cache (mutant_cache) holds the outcome of the same run.  Verified by
tests/mutants (mutants.small: each outcome with a stand-in for stress).
"""

import os
import re
import shutil
import subprocess
import time

from ..run import bounded
from .mutant_cache import file_digest, stress_context

STRESS_JOBS = 4   # tests each stress --full runs at once
# A survivor's stress --full takes seconds to a few minutes (18 families,
# each run capped at 5 times the reference's time); one still running
# after this is stopped, and its survivor is not shown equivalent.
STRESS_TIMEOUT_S = 1800
CHECKS = ("equivalent: reason", "equivalent: stress --full", "missing test", "not shown equivalent")


def stress_full_available(bin_dir):
    """Whether this build's stress compares a solution at full size."""
    try:
        done = subprocess.run([os.path.join(bin_dir, "stress"), "--help"], capture_output=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return False
    return done.returncode == 0 and b"--solution" in done.stdout and b"--full" in done.stdout


def _groups(results):
    """{name of the judged mutant: [(mutant, Result)]} of the survivors."""
    groups = {}
    for m, r in results:
        if r.status == "survived":
            groups.setdefault(r.same_as or m.name, []).append((m, r))
    return groups


def by_reason(program, text, results, reasons):
    """Marks every survivor group of which one member has a recorded
    reason; returns the groups left, {name: [(mutant, Result)]}."""
    left = {}
    for name, group in _groups(results).items():
        explained = [m for m, _ in group if (program, *m.lines(text)) in reasons]
        if not explained:
            left[name] = group
            continue
        for m, r in group:
            r.check = "equivalent: reason"
            if m not in explained:
                r.found.append(f"the same code as {explained[0].name}, whose reason is recorded")
    return left


QUERY_PROGRAMS = ("treap_walk", "treap_walk_pruned", "sets_walk", "block_sweep")


def by_stress(group, task, program, jobs, a, bin_dir, cache=None):
    """Sets the check of every member of a group from one stress --full run
    of its build, with jobs tests at once (or from cache, a
    mutant_cache.Cache, where it holds that run's outcome); returns the
    group.  A query program's mutants are timed against the program itself
    (the four agree on every answer, not on their speed: block_sweep takes
    over 5 times treap_walk's time on some families)."""
    exe = group[0][1].exe
    reference = program if task == "query" and program in QUERY_PROGRAMS else None
    key = None
    if cache:
        key = (stress_context(bin_dir, task, reference, a.stress_cases), file_digest(exe))
        stored = cache.get("stress", *key, ("check", "found"))
        kept = cache.kept_input(*key)
        if stored and (stored.get("check") != "missing test" or kept):
            cache.count("stress", float(stored.get("seconds", 0)))
            _settle(group, stored["check"], list(stored["found"]), kept, task, a)
            return group
    began = time.monotonic()
    cmd = [os.path.join(bin_dir, "stress"), "--bin", bin_dir, "--solution", exe, "--full", "--task", task,
           "--jobs", str(jobs), "--keep", os.path.join(os.path.dirname(exe), "stress")]
    if reference:
        cmd += ["--reference", reference]
    if a.stress_cases:
        cmd += ["--cases", str(a.stress_cases)]
    try:
        status, stdout, stderr = bounded.run(cmd, STRESS_TIMEOUT_S)
    except bounded.TimedOut:
        not_shown(group, f"stress --full did not end in {STRESS_TIMEOUT_S} s and was stopped")
        return group
    out = stdout.decode(errors="replace").strip().splitlines()
    kept = next((m.group(1) for line in out for m in [re.search(r"kept in (\S+)\.\*", line)] if m), None)
    if status == 0:
        check, found, kept = "equivalent: stress --full", [f"stress --full: {line}" for line in out[-1:]], None
    elif status == 1 and kept and os.path.isfile(kept + ".in"):
        check = "missing test"
        found = [line for line in out if not line.lstrip().startswith(("kept in", "rerun"))]
        kept += ".in"
    else:
        err = (stderr.decode(errors="replace").strip() or "\n".join(out)).replace("\n", " / ")
        not_shown(group, f"stress --full failed (exit {status}): {err[:300]}")
        return group
    if cache:
        if kept:
            kept = cache.keep_input(*key, kept)
        cache.put("stress", *key, {"check": check, "found": found}, time.monotonic() - began)
    _settle(group, check, found, kept, task, a)
    return group


def _settle(group, check, found, kept, task, a):
    """Gives every member of group its check; a missing test's input kept
    (a file) is copied into --keep, with the line that adds it."""
    if kept:
        os.makedirs(a.keep, exist_ok=True)
        name = os.path.join(a.keep, os.path.basename(group[0][1].exe) + ".in")
        shutil.copyfile(kept, name)
        found = found + [f"input: {os.path.abspath(name)}",
                         f"add it: make-tests {a.tests} {'--add-split' if task == 'split' else '--add'} {os.path.abspath(name)}"]
    for _, r in group:
        r.check, r.found = check, r.found + found


def not_shown(group, why):
    for _, r in group:
        r.check = "not shown equivalent"
        r.found.append(why)
