"""Expected verdicts of solutions, as problem packages file them.

A solution in a folder named accepted/, wrong_answer/, time_limit_exceeded/,
run_time_error/ or memory_limit_exceeded/ is expected to get that verdict;
so is one given as SOLUTION=VERDICT.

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
_BARRED = {"AC": {"WA", "TLE", "MLE", "RTE"}, "WA": {"TLE", "MLE", "RTE"}, "TLE": {"RTE"},
           "MLE": {"RTE"}, "RTE": set()}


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
