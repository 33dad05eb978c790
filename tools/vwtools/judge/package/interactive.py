"""One run of an interactive problem: the submission and the package's
output validator, each in a box of its own (the submission in judge_one's,
the validator in dir_program's), connected through two pipes, the
validator's standard output the submission's input and the other way
round; each run-limited passes the bytes on as they come.  The submission's
processor time and memory are counted as in any run.

The verdict, as the format's verifier gives it: a validator that neither
accepts (42) nor rejects (43) is a judge error; one that rejects before the
submission ends gives WA; else the submission's own end (TLE, MLE, RTE)
if it is one; else the validator's AC or WA.  Which of the two ended first
is what their pidfds tell; where judge found both ended in one look (a
busy machine), a submission that its box stopped for a limit (TLE, MLE)
ended first, since a validator's going away does not make the box stop a
run, and any other end came after the validator's rejection.  The
validator may run as long as the submission's wall-clock guard, at least
its own bound.  A run whose submission the wall-clock guard stopped before
its processor time ran out is run again alone, both programs anew
(wall_reruns), as judge_one does; only one stopped on every try is TLE by
wall clock.

Costs two run-limited starts and a tar of the validator per test;
verified by the interactive package of tests/judge/check_languages.py
(accepted, wrong, silent and crashing submissions, judged again with the
look at their ends put off until both programs have ended)."""

import dataclasses
import os
import select
import shutil
import time

from ... import wall_reruns
from ..run import bounded, shown_text
from ..run.judging import GUARD_MARGIN_S, JudgeError, Outcome, read_result, run_command, verdict_of
from . import dir_program


def runner(validators, flags, work, bin_dir, hidden):
    """A function (command, test, limits, folder) -> Outcome for
    package_reader.judge_cases: the package's one output validator runs
    interactively with the submission (more than one is a JudgeError)."""
    if len(validators) != 1:
        raise JudgeError(f"an interactive problem wants one output validator, not {len(validators)}")
    validator = validators[0]
    args = [dir_program.INPUT, dir_program.ANSWER, dir_program.FEEDBACK] + flags

    def run(command, test, limits, folder):
        return run_one(bin_dir, command, test, limits, folder, validator, args, work, hidden)
    return run


def run_one(bin_dir, command, test, limits, folder, validator, args, work, hidden):
    (outcome, _), reruns = wall_reruns.run(
        lambda: _run_once(bin_dir, command, test, limits, folder, validator, args, work, hidden),
        lambda r: r[1])
    if not reruns:
        return outcome
    tries = f"on each of its {reruns + 1} runs"
    return dataclasses.replace(outcome, reruns=reruns, detail=f"{outcome.detail} {tries}".strip()
                               if outcome.by_wall else outcome.detail)


def _run_once(bin_dir, command, test, limits, folder, validator, args, work, hidden):
    """(the Outcome of one run, whether the wall-clock guard stopped the
    submission before its processor time ran out)."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    err, result, feedback = (os.path.join(folder, n) for n in ("stderr", "result", "feedback/"))
    shutil.rmtree(feedback, ignore_errors=True)  # nothing of an earlier try's validator
    os.makedirs(feedback)
    to_validator = os.pipe()
    to_submission = os.pipe()
    seconds = max(dir_program.VALIDATOR_TIMEOUT_S, limits.wall_s() + GUARD_MARGIN_S)
    try:
        v, finish = dir_program.start_interactive(bin_dir, validator, args, test, work,
                                                  (to_validator[0], to_submission[1]), seconds, hidden)
        argv = run_command(bin_dir, command, limits, result,
                           sorted({bin_dir, os.path.dirname(os.path.abspath(folder)), *map(os.path.abspath, hidden)}))
        with open(err, "wb") as e:
            s = bounded.start(argv, stdin=to_submission[0], stdout=to_validator[1], stderr=e,
                              cwd=os.path.dirname(folder))
    finally:
        for fd in to_validator + to_submission:
            os.close(fd)
    ended = _end_order({v.pid: "validator", s.pid: "submission"}, seconds + GUARD_MARGIN_S)
    status, said, kind = finish(feedback)
    try:
        sub_status = bounded.wait(s, 1 if any("submission" in seen for seen in ended) else 0.1)
    except bounded.TimedOut:
        sub_status = None
    if status not in (42, 43):
        raise JudgeError(f"data/{test.name}: output validator {validator.name} "
                         f"{'exits ' + str(status) if status is not None else 'was killed (' + kind + ')'}: {said}")
    message = _judgemessage(feedback)
    if status == 43 and ended and "validator" in ended[0] and (
            len(ended[0]) == 1 or not _stopped_for_a_limit(result, err, limits, sub_status)):
        # Whatever the submission did after that, at any time limit.
        return Outcome("WA", *_usage(result), message or "rejected by the validator first", final=True), False
    if sub_status is None:
        return Outcome("TLE", limits.time_s, 0.0, "run-limited still running past judge's guard, killed",
                       by_wall=True), True
    if sub_status != 0:
        raise JudgeError(f"data/{test.name}: run-limited failed (exit {sub_status})")
    run_kind, time_s, memory_mib, _, wall_s = read_result(result)
    end = verdict_of(run_kind, time_s, memory_mib, os.path.getsize(err), limits)
    if end:
        early = run_kind == "wall" and time_s < limits.time_s
        return Outcome(end[0], time_s, memory_mib, end[1], by_wall=early, wall_s=wall_s), early
    return Outcome("AC" if status == 42 else "WA", time_s, memory_mib, message, wall_s=wall_s), False


def _end_order(names, seconds):
    """The processes (pid: name) that end within seconds, in the order
    their pidfds tell it: a list of sets of names, one set for each look
    that found some ended.  Two in one set ended before judge looked (a busy
    machine can keep it from looking for a while), in an order that the
    pidfds cannot tell."""
    fds = {os.pidfd_open(pid): name for pid, name in names.items()}
    poller = select.poll()
    for fd in fds:
        poller.register(fd, select.POLLIN)
    order, seen, deadline = [], 0, time.monotonic() + seconds
    try:
        while seen < len(fds) and time.monotonic() < deadline:
            ready = poller.poll(max(1, int((deadline - time.monotonic()) * 1000)))
            for fd, _ in ready:
                poller.unregister(fd)
            if ready:
                order.append({fds[fd] for fd, _ in ready})
                seen += len(ready)
    finally:
        for fd in fds:
            os.close(fd)
    return order


def _stopped_for_a_limit(result, err, limits, sub_status):
    """Whether the submission's box stopped it for one of its limits (TLE,
    MLE).  Where the validator's rejection and the submission's end were
    found in one look, that decides which came first: a submission left
    alone by a validator that has gone ends on its own (its input closed,
    its output refused), where a box stops it only on its own clock or for
    its memory."""
    if sub_status != 0:
        return sub_status is None
    try:
        run_kind, time_s, memory_mib, _, _ = read_result(result)
    except JudgeError:
        return False
    end = verdict_of(run_kind, time_s, memory_mib, os.path.getsize(err), limits)
    return bool(end) and end[0] in ("TLE", "MLE")


def _usage(result):
    try:
        _, time_s, memory_mib = read_result(result)[:3]
        return time_s, memory_mib
    except JudgeError:
        return 0.0, 0.0


def _judgemessage(feedback):
    try:
        with open(os.path.join(feedback, "judgemessage.txt"), errors="replace") as f:
            return shown_text.escaped(f.read(2000).strip())
    except OSError:
        return ""
