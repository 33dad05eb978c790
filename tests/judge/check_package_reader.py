#!/usr/bin/env python3
"""The package reader's bounds: the default comparison streamed (a table of
cases, tokens across chunk boundaries among them, and a 70 MiB output
compared in a few MiB of memory), and a validator or build script that never
ends stopped as a judge error, with nothing of it left running.

usage: check_package_reader.py BIN_DIR   (the folder holding vwtools)"""

import os
import subprocess
import sys
import tempfile
import time

import leftovers  # beside this script

sys.path.insert(0, sys.argv[1])
from vwtools.judge.package import default_compare, default_flags, dir_program  # noqa: E402
from vwtools.judge.run.judging import JudgeError  # noqa: E402

failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def written(tmp, out, ans):
    """The paths of an output and an answer file holding out and ans."""
    paths = os.path.join(tmp, "out"), os.path.join(tmp, "ans")
    for path, data in zip(paths, (out, ans)):
        with open(path, "wb") as f:
            f.write(data)
    return paths


def compare_cases(tmp):
    default_compare.CHUNK = 4   # tokens and blanks cross chunk boundaries
    cases = [  # output, answer, same
        (b"1 2 3", b" 1\n2   3\n\n", True),
        (b"Yes", b"yES", True),
        (b"ab c", b"a bc", False),
        (b"", b" \t\r\n", True),
        (b"a", b"", False),
        (b"abcdefghij", b"ABCDEFGHIJ\n", True),
        (b"abcdefghij", b"abcdefghi j", False),
        (b"abcdefghij", b"abcdefghijk", False),
        (b"x \x0b\x0c y", b"x y", True),
    ]
    for out, ans, same in cases:
        got = default_compare.same_tokens(*written(tmp, out, ans))
        if got != same:
            fail(f"default comparison of {out!r} and {ans!r}: {got}, want {same}")
    default_compare.CHUNK = 1 << 16


def flag_cases(tmp):
    """The default validator under validator_flags, its chunks 4 bytes."""
    default_flags.CHUNK = 4
    cases = [  # flags, output, answer, accepted
        ("float_tolerance 1e-6", b"3.14000000e-2\n", b"0.0314\n", True),
        ("float_tolerance 1e-6", b"0.0315", b"0.0314", False),
        ("float_absolute_tolerance 0.01", b"1.005 x", b"1 X", True),
        ("float_relative_tolerance 0.1", b"105", b"100", True),
        ("float_relative_tolerance 0.01", b"105", b"100", False),
        ("float_tolerance 1e-9", b"abc", b"1.0", False),
        ("float_tolerance 1e-9", b"2.0e2", b"200", True),
        ("case_sensitive", b"Yes", b"yes", False),
        ("case_sensitive", b"yes  \n", b"yes", True),
        ("space_change_sensitive", b"1  2", b"1 2", False),
        ("space_change_sensitive", b"1 2\n", b"1 2\n", True),
        ("float_tolerance 1e-6", b"1 2 3", b"1 2", False),
        ("float_tolerance 1e-6", b"1", b"1 2", False),
    ]
    for flags, out, ans, accepted in cases:
        got, why = default_flags.compare(*written(tmp, out, ans), flags.split())
        if got != accepted or (not got and "token" not in why):
            fail(f"{flags}: {out!r} against {ans!r}: {got} ({why}), want {accepted}")
    for bad in ("float_tolerance", "float_tolerance x", "strict"):
        try:
            default_flags.parse(bad.split())
            fail(f"validator_flags {bad!r} taken")
        except default_flags.FlagError:
            pass
    default_flags.CHUNK = 1 << 16


def compare_in_constant_memory(tmp):
    big = os.path.join(tmp, "big")
    with open(big, "wb") as f:
        for _ in range(70):
            f.write(b"12345 " * ((1 << 20) // 6) + b"\n")
    script = ("import resource, sys; sys.path.insert(0, sys.argv[1]);"
              "from vwtools.judge.package.default_compare import same_tokens;"
              "before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss;"
              "same = same_tokens(sys.argv[2], sys.argv[2]);"
              "print(same, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before)")
    r = subprocess.run([sys.executable, "-c", script, sys.argv[1], big], capture_output=True, text=True)
    same, grown_kib = r.stdout.split()
    if same != "True" or int(grown_kib) > 8 * 1024:
        fail(f"a 70 MiB output against itself: {same}, memory grew by {grown_kib} KiB")


def endless_programs(tmp):
    dir_program.VALIDATOR_TIMEOUT_S = dir_program.BUILD_TIMEOUT_S = 1
    marker = f"60.{os.getpid()}"   # the sleeps' argument tells them apart
    for what, script in (("build", f"#!/bin/sh\nexec sleep {marker}\n"),
                         ("run", f"#!/bin/sh\nsleep {marker} &\nexec sleep {marker}\n")):
        prog = os.path.join(tmp, f"v_{what}")
        os.makedirs(prog)
        for name, other in (("build", "exit 0"), ("run", "exit 42")):
            with open(os.path.join(prog, name), "w") as f:
                f.write(script if name == what else f"#!/bin/sh\n{other}\n")
            os.chmod(os.path.join(prog, name), 0o755)
        t = time.monotonic()
        try:
            work = os.path.join(tmp, f"work_{what}")
            os.makedirs(work)
            built = dir_program.build(sys.argv[1], prog, work)
            dir_program.run(sys.argv[1], built, [], None, work, "the validator")
            fail(f"an endless {what} script ended without an error")
        except JudgeError as e:
            if "did not finish in 1 s" not in str(e):
                fail(f"an endless {what} script: {e}")
        if time.monotonic() - t > 10:
            fail(f"an endless {what} script took {time.monotonic() - t:.0f} s to stop")
    for pid in leftovers.left_running(marker):
        fail(f"a process of an endless script is left: {pid}")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        compare_cases(tmp)
        flag_cases(tmp)
        compare_in_constant_memory(tmp)
        endless_programs(tmp)
    if failures:
        print(f"package reader: {len(failures)} failures")
        return 1
    print("package reader: the comparison streams, every wait is bounded")
    return 0


if __name__ == "__main__":
    sys.exit(main())
