"""Builds a program of a package from its one source file, static.

A checker that a judging system runs in another root than the one it was
built in (CMS runs its checker in a sandbox that holds no C++ library) must
be a static executable.  compile_cpp() links it with -static, as CMS's own
loaders do; where the static C++ library is missing it links it dynamic
and says so.  One compile, a few seconds; bounded by TIMEOUT_S.  Verified
by the package test: check-package refuses a CMS checker that needs a
program interpreter (a dynamic executable).
"""

import subprocess

TIMEOUT_S = 300
FLAGS = ["g++", "-x", "c++", "-O2"]


class BuildError(Exception):
    pass


def _run(cmd):
    try:
        done = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT_S)
    except (OSError, subprocess.TimeoutExpired) as e:
        return str(e)
    return "" if done.returncode == 0 else done.stderr.decode(errors="replace").strip()[-2000:]


def compile_cpp(source, out, defines=()):
    """Compiles source into out with -O2 and defines; static, else dynamic.
    Returns "" when static, a line saying why not when dynamic; raises
    BuildError with the compiler's words when neither links."""
    cmd = FLAGS + list(defines) + ["-o", out, source]
    why = _run(cmd[:1] + ["-static"] + cmd[1:])
    if not why:
        return ""
    again = _run(cmd)
    if again:
        raise BuildError(f"g++ cannot compile {source}: {again}")
    return (f"linked dynamic, since -static fails here (no static C++ library? Debian ships it with "
            f"libstdc++-dev): {why.splitlines()[-1]}")
