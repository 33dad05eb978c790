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
size); several run at once, STRESS_JOBS tests each.  Verified by
tests/mutants (mutants.small: each outcome with a stand-in for stress).
"""

import os
import re
import shutil
import subprocess

STRESS_JOBS = 4   # tests each stress --full runs at once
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


def by_stress(group, task, program, jobs, a, bin_dir):
    """Sets the check of every member of a group from one stress --full run
    of its build, with jobs tests at once; returns the group.  A query
    program's mutants are timed against the program itself (the four agree
    on every answer, not on their speed: block_sweep takes over 5 times
    treap_walk's time on some families)."""
    exe = group[0][1].exe
    cmd = [os.path.join(bin_dir, "stress"), "--bin", bin_dir, "--solution", exe, "--full", "--task", task,
           "--jobs", str(jobs), "--keep", os.path.join(os.path.dirname(exe), "stress")]
    if task == "query" and program in QUERY_PROGRAMS:
        cmd += ["--reference", program]
    if a.stress_cases:
        cmd += ["--cases", str(a.stress_cases)]
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = done.stdout.decode(errors="replace").strip().splitlines()
    kept = next((m.group(1) for line in out for m in [re.search(r"kept in (\S+)\.\*", line)] if m), None)
    if done.returncode == 0:
        check, found = "equivalent: stress --full", [f"stress --full: {line}" for line in out[-1:]]
    elif done.returncode == 1 and kept and os.path.isfile(kept + ".in"):
        os.makedirs(a.keep, exist_ok=True)
        name = os.path.join(a.keep, os.path.basename(exe) + ".in")
        shutil.copyfile(kept + ".in", name)
        check = "missing test"
        found = [line for line in out if not line.lstrip().startswith(("kept in", "rerun"))]
        found += [f"input: {os.path.abspath(name)}",
                  f"add it: make-tests {a.tests} {'--add-split' if task == 'split' else '--add'} {os.path.abspath(name)}"]
    else:
        err = (done.stderr.decode(errors="replace").strip() or "\n".join(out)).replace("\n", " / ")
        check, found = "not shown equivalent", [f"stress --full failed (exit {done.returncode}): {err[:300]}"]
    for _, r in group:
        r.check, r.found = check, r.found + found
    return group


def not_shown(group, why):
    for _, r in group:
        r.check = "not shown equivalent"
        r.found.append(why)
