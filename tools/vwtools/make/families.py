"""gen's families, the task of each, and the sizes at which brute can check
them.

The family names come from `gen --list` at run time; what each aims at and
its small size are the problem's (problems/NAME/problem.toml).  A family's
small size is the (N, Q) at which brute replays it in well under a second;
None keeps the family's own default, which is small already.  A family
without an entry gets the problem's generic size, which every family
accepts and brute replays; the tools say so.
"""
import os

from .. import problems
from ..cli import ToolError
from ..proc import run

_QUERY = problems.load("versionwalks")
MAX_N = _QUERY.bounds["max_n"]
MAX_Q = _QUERY.bounds["max_q"]
# brute keeps a labelling of every vertex per join: (joins+1)(n+1) cells.
BRUTE_CELLS = _QUERY.brute_cells
GENERIC = _QUERY.brute_generic

SMALL = {f.name: f.small for name in problems.NAMES for f in problems.load(name).families.values()}

# Families outside the input contract of the query programs (k < 1): they
# test the programs' answer -1 but have no place in an official test set.
OUTSIDE_CONTRACT = {f.name for f in _QUERY.families.values() if f.outside_contract}


# gen's families of shuffle_split's task; all the others are of the query task.
SPLIT_PREFIX = "split-"


def task_of_family(family):
    return "split" if family.startswith(SPLIT_PREFIX) else "query"


def gen_families(bin_dir: str, task: str | None = "query") -> list[str]:
    """The family names of task ("query", "split" or None for both) that gen
    lists, in its order."""
    r = run([os.path.join(bin_dir, "gen"), "--list"])
    if not r.ok:
        raise ToolError(f"gen --list failed ({r.why()}): {r.err_head()}")
    names = [line.split()[0] for line in r.out.decode().splitlines() if line.strip()]
    if not names:
        raise ToolError("gen --list named no family")
    return [f for f in names if task is None or task_of_family(f) == task]


def small_size(family: str) -> tuple[tuple[int, int] | None, bool]:
    """(N, Q) for a brute-checked test of family, None for gen's default,
    and whether the size is GENERIC (no entry of its own)."""
    if family in SMALL:
        return SMALL[family], False
    return GENERIC, True


def brute_can_replay(n: int, q: int) -> bool:
    return (n + 1) * (q + 1) <= BRUTE_CELLS
