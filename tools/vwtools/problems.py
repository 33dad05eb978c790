"""Each task's facts, read from its problems/NAME/problem.toml: the one
loader every stage uses.

A problem's file holds its name and title, the task it is ("query" or
"split"), the programs that solve it, the limits stated for every test, the
bounds of its input contract, and the families of gen with what each aims
at and the size at which brute replays it.  The statement sits beside it
(statement/problem.en.tex), the wrong solutions it files in wrong/.

The folder is found beside this package: bin/problems in a build (the build
copies problems/ there with the package), else problems/ at the source
tree's root.  Loading costs one read of each file, once a process.
"""
import functools
import os
import tomllib
from dataclasses import dataclass

from .cli import ToolError

NAMES = ("versionwalks", "tworings")
_HERE = os.path.dirname(os.path.abspath(__file__))


def root():
    """The folder that holds every problem's folder."""
    for p in (os.path.join(os.path.dirname(_HERE), "problems"),
              os.path.join(os.path.dirname(os.path.dirname(_HERE)), "problems")):
        if os.path.isdir(p):
            return p
    raise ToolError(f"no problems/ folder beside {_HERE}: build again, or run from the source tree")


@dataclass(frozen=True)
class Limits:
    time_s: float      # processor time per test, seconds
    memory_mib: int    # peak resident memory per test, MiB


@dataclass(frozen=True)
class Family:
    name: str
    target: str | None              # what its tests aim at, for their .desc files
    small: tuple[int, int] | None   # (N, Q) at which brute replays it; None: gen's default
    outside_contract: bool          # breaks the input contract (no place in a test set)


@dataclass(frozen=True)
class Problem:
    name: str
    title: str
    task: str
    programs: tuple[str, ...]
    limits: Limits
    bounds: dict[str, int]
    families: dict[str, Family]
    brute_generic: tuple[int, int] | None
    brute_cells: int | None
    folder: str

    def path(self, *parts: str) -> str:
        """A file of the problem's folder."""
        return os.path.join(self.folder, *parts)


def _pair(value, where):
    if value is None:
        return None
    if (not isinstance(value, list) or len(value) != 2
            or not all(isinstance(v, int) and v >= 0 for v in value)):
        raise ToolError(f"{where}: not a pair of whole numbers")
    return tuple(value)


@functools.cache
def load(name: str) -> Problem:
    """The problem of that name, checked; a fault of its file is a ToolError."""
    folder = os.path.join(root(), name)
    path = os.path.join(folder, "problem.toml")
    try:
        with open(path, "rb") as f:
            d = tomllib.load(f)
        fams = {k: Family(k, v.get("target"), _pair(v.get("small"), f"{path}: families.{k}.small"),
                          bool(v.get("outside_contract", False)))
                for k, v in d.get("families", {}).items()}
        brute = d.get("brute", {})
        p = Problem(d["name"], d["title"], d["task"], tuple(d["programs"]),
                    Limits(float(d["limits"]["time_s"]), int(d["limits"]["memory_mib"])),
                    {k: int(v) for k, v in d["bounds"].items()}, fams,
                    _pair(brute.get("generic"), f"{path}: brute.generic"), brute.get("cells"), folder)
    except OSError as e:
        raise ToolError(f"cannot read {path}: {e.strerror}") from None
    except (tomllib.TOMLDecodeError, KeyError, TypeError, ValueError, AttributeError) as e:
        raise ToolError(f"{path}: {type(e).__name__}: {e}") from None
    if p.name != name or p.task not in ("query", "split"):
        raise ToolError(f"{path}: name must be {name} and task query or split")
    return p


def of_task(task: str) -> Problem:
    """The problem of the task "query" or "split"."""
    for name in NAMES:
        if load(name).task == task:
            return load(name)
    raise ToolError(f"no problem of the task {task}")


def limits(task: str) -> Limits:
    """The limits stated for the task's tests."""
    return of_task(task).limits
