"""Compiling C++ solutions the way judges do: one command, the judge's
usual flags, at most COMPILE_TIMEOUT_S seconds by default, a failure reported with the
compiler's first lines."""

import shlex

from . import bounded

# The flags of most judges for C++: optimised, C++20, statically linked.
CXX_FLAGS = ["-O2", "-std=c++20", "-static"]
# A compilation that has not ended by then (an #include of a FIFO, a
# template without end) is killed with every process it started.
COMPILE_TIMEOUT_S = 60


class CompileError(Exception):
    pass


def compile_cpp(cxx, sources, exe, extra=(), timeout=COMPILE_TIMEOUT_S, flags=CXX_FLAGS):
    """Compiles sources (a list of paths) into exe with cxx and flags
    (judge's CXX_FLAGS unless given) plus extra within timeout seconds;
    raises CompileError with the compiler's message."""
    cmd = shlex.split(cxx) + list(flags) + list(extra) + ["-o", exe] + list(sources)
    try:
        status, out, err = bounded.run(cmd, timeout)
    except bounded.TimedOut:
        raise CompileError(f"{' '.join(cmd)}: did not finish in {timeout:g} s, killed") from None
    except OSError as e:
        raise CompileError(f"{' '.join(cmd)}: cannot start: {e.strerror}") from None
    if status != 0:
        text = (out + err).decode(errors="replace").strip().splitlines()
        raise CompileError(f"{' '.join(cmd)}:\n  " + "\n  ".join(text[:20]))
