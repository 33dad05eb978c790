"""Expected verdicts of solutions, as problem packages file them.

A solution in a folder named accepted/, wrong_answer/, time_limit_exceeded/,
run_time_error/ or memory_limit_exceeded/ is expected to get that verdict;
so is one given as SOLUTION=VERDICT.  What each expectation asks of the
verdicts over all tests (the package format's rules, MLE added alike):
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


def unmet(expected, verdicts):
    """Why verdicts (one per test) do not meet expected; "" when they do."""
    seen = set(verdicts)
    barred = sorted(seen & _BARRED[expected])
    if barred:
        return f"expected {expected}, but got {', '.join(barred)}"
    if expected != "AC" and expected not in seen:
        return f"expected {expected} on some test, but got {', '.join(sorted(seen))} only"
    return ""
