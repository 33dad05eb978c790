"""The one time limit of a package, from repeated timings of its accepted
submissions, and the rule that files a wrong solution as too slow.

A reading is one run of every accepted submission; its figure is the
slowest test of the slowest submission in it.  The first reading covers
every test; the later ones (READINGS in all) rerun only each submission's
RERUN slowest tests of the first, where the slowest test of a reading lies
(a test far below them in the first reading stays below).  The figure of
the package is the median of the readings' figures: one run slowed by a
busy machine moves it no more than a quiet one.  time_multiplier is the
stated limit over that figure, rounded down to a tenth and kept within 1
to 10 (10 for the fast tests of a quick set, so that the limit does not
follow the noise of tiny times), and the package's time limit is what the
format's rule makes of the two, multiplier times figure rounded up to
whole seconds: the .timelimit for DOMjudge and the limit a verifier derives
from its own runs meet there when its runs time as ours did.

A wrong solution is filed as too slow only if its first failing test runs
out WIDE times the margin on each of READINGS runs: then a judge whose own
limit comes out up to WIDE times ours still reads it as too slow at its
limit and at its margin.  Costs READINGS - 1 reruns of a few tests per
accepted submission and READINGS runs of one test per too-slow one.
"""

import math
import statistics

READINGS = 3
RERUN = 3
WIDE = 2.0
MAX_MULTIPLIER = 10.0


def rerun_tests(outcomes):
    """The names of the RERUN slowest tests of one submission's outcomes."""
    return sorted(outcomes, key=lambda t: outcomes[t].time_s, reverse=True)[:RERUN]


def figure(maxima: list[float]) -> tuple[float, float, float]:
    """(median, lowest, highest) of the readings' slowest times."""
    return statistics.median(maxima), min(maxima), max(maxima)


def multiplier(stated_s, figure_s):
    """time_multiplier: stated over figure, rounded down to a tenth, within 1 to 10."""
    raw = stated_s / max(figure_s, 1e-3)
    return min(MAX_MULTIPLIER, max(1.0, math.floor(raw * 10 + 1e-9) / 10))


def too_slow(readings, margin_s):
    """Whether every reading (processor seconds of the first failing test,
    each run under WIDE times the margin) ran out WIDE times the margin."""
    return bool(readings) and all(t >= WIDE * margin_s for t in readings)
