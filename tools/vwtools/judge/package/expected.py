"""Expected verdicts of solutions, as problem packages file them.

A solution in a folder named accepted/, wrong_answer/, time_limit_exceeded/,
run_time_error/ or memory_limit_exceeded/ is expected to get that verdict;
so is one given as SOLUTION=VERDICT, VERDICT any judging system's name
for it (NAMES: OK, CORRECT, ACCEPTED, WRONG-ANSWER, TIMELIMIT, RUN-ERROR...,
in any case).

A solution's verdict is that of its first failing test in the test order
(AC when none fails), as judging systems give it: they stop there.  An
expectation is met when that verdict is the expected one and the verdicts
over all tests read the same way (the package format's rules, MLE added
alike), so that a judge that runs every test agrees:
  AC   every test AC
  WA   some test WA, none TLE, MLE or RTE
  TLE  some test TLE, none RTE (too much memory is no crash)
  MLE  some test MLE, none RTE
  RTE  some test RTE
"""

import os

FOLDERS = {
    "accepted": "AC",
    "wrong_answer": "WA",
    "time_limit_exceeded": "TLE",
    "memory_limit_exceeded": "MLE",
    "run_time_error": "RTE",
}

# For each expectation: the verdicts that must not occur at all.
_BARRED = {"AC": {"WA", "TLE", "MLE", "RTE", "CE"}, "WA": {"TLE", "MLE", "RTE", "CE"}, "TLE": {"RTE", "CE"},
           "MLE": {"RTE", "CE"}, "RTE": {"CE"}, "CE": set()}


# The names judging systems give the verdicts, read case-insensitively.
NAMES = {"AC": ("AC", "OK", "CORRECT", "ACCEPTED"), "WA": ("WA", "WRONG-ANSWER", "WRONG_ANSWER", "WRONG"),
         "TLE": ("TLE", "TIMELIMIT", "TIME-LIMIT", "TIME_LIMIT_EXCEEDED", "TL"),
         "RTE": ("RTE", "RUN-ERROR", "RUN_TIME_ERROR", "RE", "RUNTIME-ERROR"),
         "MLE": ("MLE", "MEMORY-LIMIT", "MEMORY_LIMIT_EXCEEDED", "ML"), "CE": ("CE", "COMPILER-ERROR", "COMPILE-ERROR")}
_BY_NAME = {n: v for v, names in NAMES.items() for n in names}


def verdict_named(name):
    """The verdict a judging system's name for it stands for, or None."""
    return _BY_NAME.get(name.strip().upper())


def split_spec(spec):
    """(path, expected verdict or None, unknown name or None) of a
    SOLUTION[=VERDICT] argument: the part after the last '=' is a verdict
    name when it has no '/', '.' or space (then one that names none is
    unknown)."""
    path, eq, name = spec.rpartition("=")
    if not eq or not name or any(c in name for c in "/. ") or not path:
        return spec, None, None
    want = verdict_named(name)
    return (path, want, None) if want else (path, None, name)


def from_folder(path):
    """The verdict that the folder a solution sits in stands for, or None."""
    return FOLDERS.get(os.path.basename(os.path.dirname(os.path.abspath(path))))


def first_failure(verdicts):
    """The verdict of the first test that is not AC, in the order given."""
    return next((v for v in verdicts if v != "AC"), "AC")


def unmet(expected, verdicts):
    """Why verdicts (one per test, in test order) do not meet expected; ""
    when they do."""
    first = first_failure(verdicts)
    if first != expected:
        return f"expected {expected}, but got {first}" + (" only" if first == "AC" else
                                                           " at the first failing test")
    barred = sorted(set(verdicts) & _BARRED[expected])
    if barred:
        return f"{expected} at the first failing test, but {', '.join(barred)} on a later one"
    return ""
