"""One solution on one test: run it in a box under limits, then judge its
output.

The run goes through run-limited: a box of namespaces holding only the
system folders, the program and an empty scratch folder; the test fed to
standard input, and output and error drained, through pipes, nothing else
open; processes refused unless allowed; the processor time of every process
of the run counted, memory summed over them and enforced at the memory
limit (see run-limited --help).  The verdict, by what happened:
TLE  processor time at or over the limit, or the run ended at the limit;
     stopped by the wall-clock guard with less processor time than the
     limit on each of its runs (by_wall: "TLE by wall clock"): such a run
     is run again alone first (wall_reruns), since a busy machine and not
     the program may have kept it from its time;
MLE  memory over the limit;
RTE  output (or standard error) at or over OUTPUT_LIMIT_MIB, whatever the
     program did about SIGXFSZ ("output limit"); else killed by a signal
     (named) or a non-zero exit status;
then check's AC or WA.  Anything that keeps a test from being judged
(run-limited or check failing, a file that cannot be written, a result that
is not exactly one line of run-limited's form) raises JudgeError: a fault of
the judge, never a verdict.
"""

import os
import re
import shutil
import signal
import sys
import threading
from dataclasses import dataclass

from ... import wall_reruns
from . import bounded, shown_text

VERDICTS = ("AC", "WA", "TLE", "MLE", "RTE")
# The largest output (and standard error) a solution may write; far above
# the largest right output of either task (about 4 MB), and it keeps a
# solution that prints for ever from filling the disk.
OUTPUT_LIMIT_MIB = 64
CHECK_ACCEPTED, CHECK_WRONG = 42, 43
# judge's own guard over run-limited, which ends the run at its wall-clock
# limit: this much later, judge kills it and its box.
GUARD_MARGIN_S = 10
CHECK_TIMEOUT_S = 120
# The scratch folder holds a little more than the memory limit, so that
# files beyond the limit are seen there (they count as memory) before the
# folder is full.
SCRATCH_MARGIN_MIB = 16

_RESULT = re.compile(r"(exit \d+|signal \d+|cpu-limit|wall) cpu (\d+\.\d{3}) memory (\d+) "
                     r"wall (\d+\.\d{3}) box (yes|no)\n")


class JudgeError(Exception):
    """A test that could not be run or judged."""


@dataclass(frozen=True)
class RunLimits:
    time_s: float
    memory_mib: float
    address_space: bool   # also enforce the memory limit as RLIMIT_AS
    stack_mib: float = 0  # RLIMIT_STACK; 0: the memory limit
    processes: int = 1    # processes (and threads) at a time; 1: none created
    data_mib: float = 0   # RLIMIT_DATA, a cap on the heap; 0: none
    trust_unboxed: bool = False  # run unboxed where no box can be made
    shown: tuple = ()     # folders outside the system folders the box shows (a runtime's)

    def wall_s(self):
        return 2 * self.time_s + 1


@dataclass(frozen=True)
class Outcome:
    verdict: str
    time_s: float         # processor time, user plus system, of every process
    memory_mib: float     # peak memory, summed over the run's processes
    detail: str           # check's reason, the signal, the exit status
    reruns: int = 0       # runs after the first one, which the wall-clock guard stopped early
    by_wall: bool = False  # TLE: stopped by the wall-clock guard on every run
    wall_s: float = 0.0   # wall-clock time of the run
    final: bool = False   # a verdict no lower time limit changes (a validator that rejected first)

    def shown_verdict(self):
        return "TLE by wall clock" if self.by_wall else self.verdict


_unboxed_said = threading.Lock()


def _say_unboxed():
    """Once per judge: what an unboxed run lacks."""
    if _unboxed_said.acquire(blocking=False):
        print("judge: warning: this machine gives no user namespaces, so runs are not boxed: a solution "
              "sees the file system and the network as the caller does and works in its run folder; "
              "the limits, the process rule and the closed file descriptors still hold",
              file=sys.stderr, flush=True)


def read_result(path: str) -> tuple[str, float, float, bool, float]:
    """(kind, cpu seconds, memory MiB, boxed, wall seconds) of run-limited's
    result file, which must hold exactly one line of its form."""
    try:
        with open(path, "rb") as f:
            text = f.read(1000).decode("ascii", errors="replace")
    except OSError as e:
        raise JudgeError(f"run-limited wrote no result to {path}: {e.strerror}") from e
    m = _RESULT.fullmatch(text)
    if not m:
        raise JudgeError(f"run-limited's result {path} is not one line of its form: {text[:200]!r}")
    return m.group(1), float(m.group(2)), int(m.group(3)) / 1024.0, m.group(5) == "yes", float(m.group(4))


def _signal_name(kind):
    n = int(kind.split()[1])
    try:
        return f"signal {n} ({signal.Signals(n).name})"
    except ValueError:
        return f"signal {n}"


def verdict_of(kind: str, time_s: float, memory_mib: float, output_bytes: int,
               limits: RunLimits) -> tuple[str, str] | None:
    """(verdict, detail) of a run by what happened; None for a run that
    ended well (exit 0 within every limit), whose output check judges."""
    if kind == "cpu-limit" or time_s >= limits.time_s:
        return "TLE", "killed by the wall-clock guard" if kind == "wall" else ""
    if kind == "wall":
        return "TLE", "by wall clock"
    if memory_mib > limits.memory_mib:
        return "MLE", ""
    if output_bytes >= OUTPUT_LIMIT_MIB * 1024 * 1024:
        return "RTE", f"output limit of {OUTPUT_LIMIT_MIB} MiB reached"
    if kind.startswith("signal"):
        return "RTE", _signal_name(kind)
    if kind != "exit 0":
        return "RTE", kind
    return None


def run_command(bin_dir, command, limits, result, hidden):
    """The run-limited command line of one run."""
    run = [os.path.join(bin_dir, "run-limited"), "--cpu", str(limits.time_s), "--wall", str(limits.wall_s()),
           "--fsize", str(OUTPUT_LIMIT_MIB), "--stack", str(limits.stack_mib or limits.memory_mib),
           "--scratch", str(limits.memory_mib + SCRATCH_MARGIN_MIB), "--processes", str(limits.processes),
           "--memory", str(limits.memory_mib)]
    if limits.address_space:
        run += ["--as", str(limits.memory_mib)]
    if limits.data_mib:
        run += ["--data", str(limits.data_mib)]
    if limits.trust_unboxed:
        run += ["--unboxed-i-trust-this-code"]
    for h in hidden:
        run += ["--hide", os.path.abspath(h)]
    for s in limits.shown:
        run += ["--show", s]
    return run + [result] + command


@dataclass(frozen=True)
class _Ran:
    kind: str             # run-limited's end, or "guard": judge's guard ended run-limited
    time_s: float
    memory_mib: float
    wall_s: float
    size: int             # bytes of the larger of output and standard error


def _run_once(argv, test, command, out, err, result, scratch, limits):
    """One run of argv through run-limited, the test on its standard input."""
    try:
        # The working folder of an unboxed run, emptied of an earlier try's
        # files; a boxed one works in its own /tmp.
        shutil.rmtree(scratch, ignore_errors=True)
        os.makedirs(scratch, exist_ok=True)
        with open(test.input, "rb") as stdin, open(out, "wb") as stdout, open(err, "wb") as stderr:
            p = bounded.start(argv, stdin=stdin, stdout=stdout, stderr=stderr, cwd=scratch)
    except OSError as e:
        raise JudgeError(f"{test.name}: cannot run {command[0]}: {e}") from e
    bound = limits.wall_s() + GUARD_MARGIN_S
    try:
        status = bounded.wait(p, bound)
    except bounded.TimedOut:
        # Only an unboxed run can reach run-limited (stop it, say); its use
        # is unknown then.
        return _Ran("guard", 0.0, 0.0, bound, 0)
    if status != 0:
        raise JudgeError(f"{test.name}: run-limited failed (exit {status}): {_tail(err)}")
    kind, time_s, memory_mib, boxed, wall_s = read_result(result)
    if not boxed:
        _say_unboxed()
    return _Ran(kind, time_s, memory_mib, wall_s, max(os.path.getsize(out), os.path.getsize(err)))


def _stopped_early(ran, limits):
    return ran.kind == "guard" or (ran.kind == "wall" and ran.time_s < limits.time_s)


def judge_one(bin_dir, command, test, limits, work, checker=None):
    """Runs command (a list) on test, its files in the folder work; returns
    an Outcome.  checker(test, output, feedback_dir), when given, judges the
    output in place of check (True: accepted), as a problem package's
    validators do.  A run that the wall-clock guard stopped before its
    processor time reached the limit is run again, alone (wall_reruns)."""
    os.makedirs(work, mode=0o700, exist_ok=True)  # the output is the caller's alone
    out, err, result = (os.path.join(work, n) for n in ("output", "stderr", "result"))
    hidden = {os.path.dirname(os.path.abspath(test.input)), os.path.dirname(os.path.abspath(test.answer)),
              bin_dir, os.path.dirname(os.path.abspath(work))}
    argv = run_command(bin_dir, command, limits, result, sorted(hidden))
    scratch = os.path.join(work, "scratch")
    ran, reruns = wall_reruns.run(lambda: _run_once(argv, test, command, out, err, result, scratch, limits),
                                  lambda r: _stopped_early(r, limits))
    tries = f"on each of its {reruns + 1} runs" if reruns else "on its run"
    if ran.kind == "guard":
        return Outcome("TLE", 0.0, 0.0, f"run-limited still running {ran.wall_s:g} s after the start {tries}, "
                       "killed by judge's guard (processor time and memory not measured)", reruns, True, ran.wall_s)
    ended = verdict_of(ran.kind, ran.time_s, ran.memory_mib, ran.size, limits)
    if ended:
        verdict, detail = ended
        if verdict == "RTE" and not detail.startswith("output"):
            detail = f"{detail}; {_tail(err)}".rstrip("; ")
        by_wall = detail == "by wall clock"
        if by_wall:
            detail = (f"stopped by the wall-clock guard at {ran.wall_s:.2f} s of wall-clock time with "
                      f"{ran.time_s:.2f} s of processor time (limit {limits.time_s:g} s) {tries}")
        return Outcome(verdict, ran.time_s, ran.memory_mib, detail, reruns, by_wall, ran.wall_s)
    feedback = os.path.join(work, "feedback") + os.sep
    os.makedirs(feedback, exist_ok=True)
    if checker is not None:
        accepted = checker(test, out, feedback)
    else:
        accepted = _check(bin_dir, test, out, feedback)
    try:
        with open(feedback + "judgemessage.txt", errors="replace") as f:
            reason = shown_text.escaped(f.read(2000).strip())
    except OSError:
        reason = ""
    return Outcome("AC" if accepted else "WA", ran.time_s, ran.memory_mib, reason, reruns, False, ran.wall_s)


def _check(bin_dir, test, out, feedback):
    try:
        status, _, err = bounded.run([os.path.join(bin_dir, "check"), test.input, test.answer, feedback, test.task],
                                     CHECK_TIMEOUT_S, input_path=out)
    except bounded.TimedOut:
        raise JudgeError(f"{test.name}: check did not finish in {CHECK_TIMEOUT_S} s") from None
    if status not in (CHECK_ACCEPTED, CHECK_WRONG):
        raise JudgeError(f"{test.name}: check failed (exit {status}): {err.decode(errors='replace').strip()}")
    return status == CHECK_ACCEPTED


def _tail(path, size=300):
    return shown_text.tail(path, size).replace("\n", " / ")
