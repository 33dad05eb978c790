"""The box's cost for bench/run: the processor time (user and system, of
the whole process tree) of a run through run-limited with judge's limits
for the query task, over the same program run directly, as ratios: on
treap_walk with a full random log, and on an empty program (/bin/true).
Direct and boxed runs alternate, RUNS rounds; each figure is the median of
its runs.  Costs two runs a round of each program."""

import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(__file__))), "tools"))
from vwtools.judge.run.judging import RunLimits, run_command  # noqa: E402
from vwtools.problems import limits  # noqa: E402
from vwtools.cli import ToolError  # noqa: E402

EMPTY = "/bin/true"


def _cpu(argv, stdin_path):
    """Processor time of argv and everything it started, seconds."""
    with open(stdin_path, "rb") as i, open(os.devnull, "wb") as o:
        p = subprocess.Popen(argv, stdin=i, stdout=o)
        _, status, use = os.wait4(p.pid, 0)
    if status != 0:
        raise ToolError(f"{' '.join(argv)} failed (status {status})")
    return use.ru_utime + use.ru_stime


def _ratio(bin_dir, work, program, stdin_path, runs):
    """(direct median s, boxed median s) over `runs` alternating rounds."""
    query = limits("query")
    stated = RunLimits(time_s=query.time_s, memory_mib=query.memory_mib, address_space=False)
    direct, boxed = [], []
    for k in range(runs):
        direct.append(_cpu([program], stdin_path))
        # A fresh result file a run, as judge's.
        result = os.path.join(work, f"box-cost-{k}.result")
        boxed.append(_cpu(run_command(bin_dir, [program], stated, result, []), stdin_path))
        os.remove(result)
    return statistics.median(direct), statistics.median(boxed)


def section(bin_dir, work, random_log, runs, log):
    """The report's lines on the box's cost; random_log, a file of the
    random family's log (full size but with --quick)."""
    rows = []
    for name, program, stdin_path in (("treap_walk, random log", os.path.join(bin_dir, "treap_walk"), random_log),
                                      (f"empty program ({EMPTY})", EMPTY, os.devnull)):
        log(f"box cost: {name}")
        try:
            d, b = _ratio(bin_dir, work, program, stdin_path, max(runs, 3))
        except ToolError as e:
            # run-limited cannot box a run here (an ordinary user without
            # user namespaces): the benchmark says so and goes on.
            rows.append(f"| {name} | not measured: {e} | | |")
            continue
        rows.append(f"| {name} | {d * 1000:.2f} | {b * 1000:.2f} | {b / d:.2f} |")
    load = open("/proc/loadavg").read().split()[:3] if os.path.exists("/proc/loadavg") else ["?"] * 3
    return ["", "The box's cost: processor time (user and system, every process) of `run-limited` with "
            "judge's", f"limits for the query task over a direct run, median of {max(runs, 3)} alternating "
            f"rounds (load {' '.join(load)}):", "",
            "| program | direct ms | boxed ms | ratio |", "|---|---|---|---|"] + rows
