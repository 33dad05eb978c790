"""Runs that a wall-clock guard stopped before they used their processor
time, run again alone.

On a busy machine a run can wait for a processor so long that the guard on
the wall clock ends it while its processor time is still under the limit:
nothing is known then about the program, only about the machine.  Such a
run is run again, up to RERUNS times, alone: every run of a tool passes
GATE, taken shared by a first run and whole by a rerun, so that no other
run of the tool shares the machine with a rerun.  Only a run that the guard
stops on every try is stopped by the wall clock; its caller says so, with
both times, and never calls it an ordinary TLE.

One policy for every tool that runs solutions: judge (judge_one, and so a
folder, a package, make-tests' packages and mutants) and stress.  Costs a
lock per run; a rerun holds back every other run of the tool while it goes,
and a run that the guard stops every time costs RERUNS + 1 times the wall
limit.  Verified by tests/judge/check_alone.py (first runs inside the gate
together, a rerun alone) and check_judge.sh (a run stopped from outside
past the wall limit gets the verdict of its rerun, one that sleeps is
stopped by the wall clock).
"""

import threading
from contextlib import contextmanager

RERUNS = 2


class Gate:
    """Shared by first runs, whole for a rerun.  A rerun that waits holds
    back first runs that have not started yet, so it waits only for the
    ones running, each bounded by its own guard."""

    def __init__(self):
        self._cond = threading.Condition()
        self._shared = 0
        self._alone = False
        self._waiting = 0

    @contextmanager
    def shared(self):
        with self._cond:
            while self._alone or self._waiting:
                self._cond.wait()
            self._shared += 1
        try:
            yield
        finally:
            with self._cond:
                self._shared -= 1
                self._cond.notify_all()

    @contextmanager
    def alone(self):
        with self._cond:
            self._waiting += 1
            while self._alone or self._shared:
                self._cond.wait()
            self._waiting -= 1
            self._alone = True
        try:
            yield
        finally:
            with self._cond:
                self._alone = False
                self._cond.notify_all()


# One per process: a tool's runs, whichever pool starts them.
GATE = Gate()


def run(once, stopped_early, gate=GATE):
    """(result, reruns): once() run shared, then, while stopped_early(result)
    says the guard ended it before its processor time ran out, alone, up to
    RERUNS more times.  The result is the last run's; stopped_early of it
    still true means the guard stopped every try."""
    with gate.shared():
        result = once()
    reruns = 0
    while reruns < RERUNS and stopped_early(result):
        reruns += 1
        with gate.alone():
            result = once()
    return result, reruns
