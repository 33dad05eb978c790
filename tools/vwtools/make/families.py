"""gen's families, the task of each, and the sizes at which brute can check
them.

The family names come from `gen --list` at run time, so a new family is
covered without an edit here.  SMALL holds the size (N, Q) at which brute
replays a family in well under a second; None keeps the family's own
default, which is small already.  A family missing from the table gets
GENERIC, which every family accepts and brute replays; the tools say so.
"""
import os

from ..cli import ToolError
from ..proc import run

MAX_N = 500555
MAX_Q = 500554
# brute keeps a labelling of every vertex per join: (joins+1)(n+1) cells.
BRUTE_CELLS = 1 << 28

SMALL = {
    "small": None,
    "small-badk": None,
    "medium": None,
    "random": (2000, 2000),
    "chain": (300, 300),
    "merge-chain": (400, 800),
    "branches": (300, 1000),
    "blocks": (20000, 2000),
    "rejoin": (300, 900),
    "scan": (20000, 2000),
    "dead-ends": (2000, 2000),
    "join-path": (2000, 2000),
    "interleave": (2048, 3000),
    "edge-codes": None,
    "edge-k": (2000, 3000),
    "block-counts": (9000, 3000),
    "connected-inside": (2000, 5000),
    "rewalk": (2000, 2000),
    "count-undo": (12000, 10000),
    "split-small": None,
    "split-bound": None,
    "split-medium": None,
    "split-sizes": None,
}
GENERIC = (2000, 2000)

# Families outside the input contract of the query programs (k < 1): they
# test the programs' answer -1 but have no place in an official test set.
OUTSIDE_CONTRACT = {"small-badk"}


# gen's families of shuffle_split's task; all the others are of the query task.
SPLIT_PREFIX = "split-"


def task_of_family(family):
    return "split" if family.startswith(SPLIT_PREFIX) else "query"


def gen_families(bin_dir, task="query"):
    """The family names of task ("query", "split" or None for both) that gen
    lists, in its order."""
    r = run([os.path.join(bin_dir, "gen"), "--list"])
    if not r.ok:
        raise ToolError(f"gen --list failed ({r.why()}): {r.err_head()}")
    names = [line.split()[0] for line in r.out.decode().splitlines() if line.strip()]
    if not names:
        raise ToolError("gen --list named no family")
    return [f for f in names if task is None or task_of_family(f) == task]


def small_size(family):
    """(N, Q) for a brute-checked test of family, None for gen's default,
    and whether the size is GENERIC (no entry of its own)."""
    if family in SMALL:
        return SMALL[family], False
    return GENERIC, True


def brute_can_replay(n, q):
    return (n + 1) * (q + 1) <= BRUTE_CELLS
