"""One solution on one test: run it under limits, then judge its output.

The run goes through run-limited (which measures processor time and peak
resident memory of the program alone) and the output through check, in the
mode of the test's task.  The verdict, in this order of precedence:
TLE (processor time above the limit, or killed by the wall-clock guard),
MLE (peak resident memory above the limit), RTE (killed by a signal, a
non-zero exit status, or more than OUTPUT_LIMIT_MIB of output), then
check's AC or WA.  Anything that keeps a test
from being judged (run-limited or check failing, a file that cannot be
written) raises JudgeError: a fault of the judge, never a verdict.
"""

import os
import signal
import subprocess
from dataclasses import dataclass

VERDICTS = ("AC", "WA", "TLE", "MLE", "RTE")
# The largest output (and standard error) a solution may write; far above
# the largest right output of either task (about 4 MB), and it keeps a
# solution that prints for ever from filling the disk.
OUTPUT_LIMIT_MIB = 64
CHECK_ACCEPTED, CHECK_WRONG = 42, 43


class JudgeError(Exception):
    """A test that could not be run or judged."""


@dataclass(frozen=True)
class RunLimits:
    time_s: float
    memory_mib: float
    address_space: bool   # also enforce the memory limit as RLIMIT_AS
    stack_mib: float = 0  # RLIMIT_STACK, 0: as inherited


@dataclass(frozen=True)
class Outcome:
    verdict: str
    time_s: float         # processor time, user plus system
    memory_mib: float     # peak resident memory
    detail: str           # check's reason, the signal, the exit status


def _read_result(path):
    try:
        with open(path) as f:
            fields = f.read().split()
    except OSError as e:
        raise JudgeError(f"run-limited wrote no result to {path}: {e.strerror}") from e
    head = 1 if fields[:1] == ["wall"] else 2
    kind, rest = " ".join(fields[:head]), fields[head:]
    values = dict(zip(rest[0::2], rest[1::2]))
    try:
        return kind, float(values["cpu"]), int(values["maxrss"]) / 1024.0
    except (KeyError, ValueError) as e:
        raise JudgeError(f"run-limited's result {path} is garbled: {' '.join(fields)}") from e


def judge_one(bin_dir, command, test, limits, work, checker=None):
    """Runs command (a list) on test in the folder work; returns an Outcome.
    checker(test, output, feedback_dir), when given, judges the output in
    place of check (True: accepted), as a problem package's validators do."""
    os.makedirs(work, exist_ok=True)
    out, err, result = (os.path.join(work, n) for n in ("output", "stderr", "result"))
    run = [os.path.join(bin_dir, "run-limited"), "--cpu", str(limits.time_s), "--fsize", str(OUTPUT_LIMIT_MIB)]
    if limits.address_space:
        run += ["--as", str(limits.memory_mib)]
    if limits.stack_mib:
        run += ["--stack", str(limits.stack_mib)]
    try:
        with open(test.input, "rb") as stdin, open(out, "wb") as stdout, open(err, "wb") as stderr:
            done = subprocess.run(run + [result] + command, stdin=stdin, stdout=stdout, stderr=stderr)
    except OSError as e:
        raise JudgeError(f"{test.name}: cannot run {command[0]}: {e}") from e
    if done.returncode != 0:
        raise JudgeError(f"{test.name}: run-limited failed: {_tail(err)}")
    kind, time_s, memory_mib = _read_result(result)
    if kind == "wall" or time_s > limits.time_s or kind == f"signal {int(signal.SIGXCPU)}":
        return Outcome("TLE", time_s, memory_mib, "killed by the wall-clock guard" if kind == "wall" else "")
    if memory_mib > limits.memory_mib:
        return Outcome("MLE", time_s, memory_mib, "")
    if kind == f"signal {int(signal.SIGXFSZ)}":
        return Outcome("RTE", time_s, memory_mib, f"output limit of {OUTPUT_LIMIT_MIB} MiB exceeded")
    if kind != "exit 0":
        return Outcome("RTE", time_s, memory_mib, f"{kind}; {_tail(err)}".rstrip("; "))
    feedback = os.path.join(work, "feedback") + os.sep
    os.makedirs(feedback, exist_ok=True)
    if checker is not None:
        accepted = checker(test, out, feedback)
    else:
        with open(out, "rb") as stdin:
            checked = subprocess.run([os.path.join(bin_dir, "check"), test.input, test.answer, feedback, test.task],
                                     stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if checked.returncode not in (CHECK_ACCEPTED, CHECK_WRONG):
            raise JudgeError(f"{test.name}: check failed (exit {checked.returncode}): "
                             f"{checked.stderr.decode(errors='replace').strip()}")
        accepted = checked.returncode == CHECK_ACCEPTED
    try:
        with open(feedback + "judgemessage.txt", errors="replace") as f:
            reason = f.read().strip()
    except OSError:
        reason = ""
    return Outcome("AC" if accepted else "WA", time_s, memory_mib, reason)


def _tail(path, size=300):
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - size))
            return f.read().decode(errors="replace").strip().replace("\n", " / ")
    except OSError:
        return ""
