"""Runs under an address-space limit, as judges limit memory.

A judge that limits memory by RLIMIT_AS (the package format's verifier and
many others do) counts every mapped byte, resident or not: thread stacks,
malloc arenas and arrays never touched.  bench/run checks each program
under the stated limit taken as address space, and finds the smallest limit
at which each still answers, with the stack limit lifted and with the usual
8 MiB (the programs pick their stack by it).

A run passes when it exits 0 with the answers that the programs agreed on
without any limit.  The smallest limit is found by bisection in MiB between
the run's peak resident memory (which no limit can undercut) and an upper
bound that passes, one run per step.
"""
import resource
import subprocess

from vwtools.cli import ToolError

MIB = 1 << 20
# The two stack settings: ulimit -s unlimited and the common default.
STACKS = (("unlimited", resource.RLIM_INFINITY), ("8 MiB", 8 * MIB))


def passes(argv, data, expected, limit_mib, stack):
    """Whether argv answers data with expected under RLIMIT_AS = limit_mib
    and RLIMIT_STACK = stack (bytes or RLIM_INFINITY)."""
    def limit():
        resource.setrlimit(resource.RLIMIT_STACK, (stack, stack))
        resource.setrlimit(resource.RLIMIT_AS, (limit_mib * MIB, limit_mib * MIB))

    try:
        r = subprocess.run(argv, input=data, capture_output=True, preexec_fn=limit)
    except OSError as e:
        raise ToolError(f"cannot run {argv[0]}: {e.strerror}")
    return r.returncode == 0 and r.stdout == expected


def smallest(argv, data, expected, stack, low_mib, high_mib):
    """The smallest limit in MiB, in (low_mib, high_mib], under which argv
    passes, assuming that it passes at high_mib and every larger limit;
    None when it does not pass at high_mib."""
    if not passes(argv, data, expected, high_mib, stack):
        return None
    while high_mib - low_mib > 1:
        mid = (low_mib + high_mib) // 2
        if passes(argv, data, expected, mid, stack):
            high_mib = mid
        else:
            low_mib = mid
    return high_mib
