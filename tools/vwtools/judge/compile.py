"""Compiling C++ solutions the way judges do: one command, the judge's
usual flags, a failure reported with the compiler's first lines."""

import shlex
import subprocess

# The flags of most judges for C++: optimised, C++20, statically linked.
CXX_FLAGS = ["-O2", "-std=c++20", "-static"]


class CompileError(Exception):
    pass


def compile_cpp(cxx, sources, exe, extra=()):
    """Compiles sources (a list of paths) into exe with cxx and CXX_FLAGS
    plus extra; raises CompileError with the compiler's message."""
    cmd = shlex.split(cxx) + CXX_FLAGS + list(extra) + ["-o", exe] + list(sources)
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        text = done.stdout.decode(errors="replace").strip().splitlines()
        raise CompileError(f"{' '.join(cmd)}:\n  " + "\n  ".join(text[:20]))
