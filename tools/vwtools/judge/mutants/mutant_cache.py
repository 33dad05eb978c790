"""Fates of mutants kept between runs (mutants --cache DIR), so that a run
over every mutant can be stopped and taken up again, a report made again
without judging again what nothing has changed, and a test added without
running a mutant on the tests it has already met.

An entry is found only by a key that holds everything its fate depends on
but the tests:
  a mutant's verdicts  its plain build (its bytes: the source, the
      compiler and its flags as they came out), the program's own plain
      build, what the compiler says it is (the sanitizer builds name their
      folder, so their bytes differ from run to run), run-limited and
      check, the code of the judging modules (the modes and both builds'
      flags are in it) and the problems' files (their limits);
  a stress --full check of a survivor  its plain build, the task, the
      reference program, --stress-cases, gen, check and the reference's
      bytes, and the code of stress.
A mutant's entry holds the test that killed it, in which mode (a kill
stands wherever that test is, the same bytes in and out), and the tests
it passed in each mode; a test is known by the digest of its input and
answer, so only a test it has not met is run.  Anything else changed, the
key is another and the mutant is judged again; FORMAT is raised when what
a stored fate means changes.  Only fates that work found are kept: "not
shown equivalent" after a stress that could not run is not, nor anything
of the mutant a stopped run was on.  Each entry is one JSON file written whole (a
temporary file and a rename) once its mutant is judged; a file that cannot
be read as one is judged again.  Verified by tests/mutants (mutants.small:
a second run judges nothing, a test added is the only one run).
"""

import functools
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import threading

from ... import files, problems
from ...cli import ToolError

FORMAT = 2
_HERE = os.path.dirname(os.path.abspath(__file__))
_JUDGE = os.path.dirname(_HERE)
_TOOLS = os.path.dirname(_JUDGE)
_JUDGING_CODE = [os.path.join(_JUDGE, "run", name) for name in ("judging.py", "bounded.py", "shown_text.py")] + \
                [os.path.join(_HERE, name) for name in ("mutant_run.py", "mutant_modes.py")] + \
                [os.path.join(_TOOLS, "problems.py")]
_STRESS_CODE = sorted(os.path.join(folder, name) for folder in (_TOOLS, os.path.join(_TOOLS, "make"))
                      for name in os.listdir(folder) if name.endswith(".py"))


def file_digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def _digest(parts):
    return hashlib.sha256(json.dumps(parts).encode()).hexdigest()


def judging_context(plan, compiler):
    """The part of a verdict's key that all mutants of plan share."""
    return _digest(["judging", FORMAT, compiler, plan.original.hex(),
                    [file_digest(os.path.join(plan.bin_dir, tool)) for tool in ("run-limited", "check")],
                    [file_digest(p) for p in _JUDGING_CODE],
                    [file_digest(problems.load(n).path("problem.toml")) for n in problems.NAMES]])


def test_digest(test):
    """What a test is known by in an entry: its task and bytes."""
    return _digest([test.task, file_digest(test.input), file_digest(test.answer)])


@functools.lru_cache(maxsize=None)
def stress_context(bin_dir, task, reference, cases):
    """The part of a stress check's key that all survivors of one program
    share; worked out once a run (gen, check and the programs are MiBs)."""
    tools = [os.path.join(bin_dir, tool) for tool in ["gen", "check"] + ([reference] if reference else [])]
    return _digest(["stress", FORMAT, task, reference, cases,
                    [file_digest(p) if os.path.isfile(p) else "none" for p in tools],
                    [file_digest(p) for p in _STRESS_CODE]])


def compiler_identity(cxx):
    """What the compiler says it is."""
    try:
        done = subprocess.run(shlex.split(cxx) + ["--version"], capture_output=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return ""
    return done.stdout.decode(errors="replace")


class Cache:
    """One folder of entries, two kinds (verdict, stress), each a JSON file
    named by its key; stress's kept inputs beside them."""

    def __init__(self, folder):
        self.folder = folder
        self.read = {"verdict": 0, "stress": 0}
        self.seconds = 0.0   # what the entries read had taken to find
        self._lock = threading.Lock()
        for kind in self.read:
            try:
                os.makedirs(os.path.join(folder, kind), exist_ok=True)
            except OSError as e:
                raise ToolError(f"--cache {folder}: {e.strerror}")

    def _path(self, kind, context, digest, suffix=".json"):
        return os.path.join(self.folder, kind, _digest([context, digest]) + suffix)

    def get(self, kind, context, digest, fields=()):
        """The stored record, or None; one that lacks a field of fields is none."""
        try:
            with open(self._path(kind, context, digest)) as f:
                record = json.load(f)
        except (OSError, ValueError):
            return None
        if not isinstance(record, dict) or record.get("format") != FORMAT or any(f not in record for f in fields):
            return None
        return record

    def count(self, kind, seconds):
        """Counts a fate taken whole from the cache, which had taken seconds to find."""
        with self._lock:
            self.read[kind] += 1
            self.seconds += seconds

    def put(self, kind, context, digest, record, seconds):
        files.replace(self._path(kind, context, digest),
                      json.dumps({**record, "format": FORMAT, "seconds": round(seconds, 2)}).encode())

    def keep_input(self, context, digest, path):
        """Copies a kept input into the cache; returns its name there."""
        target = self._path("stress", context, digest, ".in")
        try:
            shutil.copyfile(path, target)
        except OSError as e:
            raise ToolError(f"cannot write {target}: {e.strerror}")
        return target

    def kept_input(self, context, digest):
        path = self._path("stress", context, digest, ".in")
        return path if os.path.isfile(path) else None
