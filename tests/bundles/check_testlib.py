#!/usr/bin/env python3
"""Checks a compiled upload file for testlib systems (gen, validate or check
made for one problem) against the CMake-built tool: the same calls, as such a
system makes them, must give the same exit status and the same bytes on
standard output and standard error.  With --wine the upload file is a
Windows program run under Wine: its standard output must still be the same
bytes (the tools write in binary mode), its standard error may end lines in
CR LF.

  gen       families small to full size, --list, a bad family
  validate  gen's tests, each also broken one way, and the split arrays of
            tests/check/cases.txt: the upload file with no argument (and with
            testlib's --testset and --group) against `validate --strict TASK`
  check     every case of tests/check/cases.txt of the task: the upload file
            as `check INPUT OUTPUT ANSWER` against `check --task TASK ...`
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from check_bundle import Failure, run  # noqa: E402

GEN_CALLS = [["small", "7"], ["small", "8", "12", "40"], ["medium", "2"], ["chain", "1"],
             ["random", "1", "1000", "2000"], ["interleave", "3", "-", "5000"], ["--list", "--long"],
             ["nosuch", "1"], ["small"]]
# A valid test made invalid: CR LF line ends, a doubled space, a trailing
# token, a number out of the 32-bit range.
BREAKS = [lambda t: t.replace(b"\n", b"\r\n"), lambda t: t.replace(b" ", b"  ", 1),
          lambda t: t + b"7\n", lambda t: b"2147483648" + t[t.index(b" "):]]


def unescape(field):
    """A printf format of the case table as bytes (\\n, \\t, \\r, \\xNN, \\\\)."""
    table = {"n": b"\n", "t": b"\t", "r": b"\r", "\\": b"\\"}
    out, i = b"", 0
    for m in re.finditer(r"\\(x[0-9a-fA-F]{2}|[ntr\\])", field):
        out += field[i:m.start()].encode()
        esc = m.group(1)
        out += bytes([int(esc[1:], 16)]) if esc[0] == "x" else table[esc]
        i = m.end()
    return out + field[i:].encode()


def table_cases(path, task):
    """(input, answer, output) of every case of the task in the case table."""
    cases = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            fields = [x.strip() for x in line.rstrip("\n").split("|")]
            if fields[0] == task:
                cases.append(tuple(unescape(x) for x in fields[1:4]))
    return cases


# What glibc's dynamic loader says when Wine's own process fails at exit.
WINE_LOADER_END = "Inconsistency detected by ld.so"


def same(label, ref, got):
    if ref != got:
        raise Failure(f"{label}: the upload file gives exit {got[0]}, stdout {got[1][:80]!r}, stderr "
                      f"{got[2][:160]!r}; the CMake-built tool exit {ref[0]}, stdout {ref[1][:80]!r}, "
                      f"stderr {ref[2][:160]!r}")


def main():
    p = argparse.ArgumentParser(prog="check_testlib.py", description=__doc__.split("\n\n")[0],
                                epilog="example: check_testlib.py --bin build/release/bin --tool check "
                                       "--task split --cases tests/check/cases.txt /tmp/tworings_check")
    p.add_argument("--bin", required=True, help="folder of the CMake-built tools")
    p.add_argument("--tool", required=True, choices=["gen", "validate", "check"])
    p.add_argument("--task", choices=["query", "split"], help="the task the upload file is made for")
    p.add_argument("--cases", required=True, help="the case table of check (tests/check/cases.txt)")
    p.add_argument("--wine", help="run the upload file under this Wine loader (a Windows program)")
    p.add_argument("binary", help="the compiled upload file")
    args = p.parse_args()
    for path in (os.path.join(args.bin, args.tool), os.path.join(args.bin, "gen"), args.binary):
        if not os.access(path, os.X_OK):
            p.error(f"{path} is not an executable")
    if args.tool != "gen" and not args.task:
        p.error(f"--task is needed for {args.tool}")
    if args.wine and not os.environ.get("WINEPREFIX"):
        p.error("WINEPREFIX is not set: Wine would use the prefix in the home folder")
    if not os.path.isfile(args.cases):
        p.error(f"--cases {args.cases} does not exist")

    ref_tool = os.path.join(args.bin, args.tool)
    failed = ran = 0
    with tempfile.TemporaryDirectory() as tmp:
        empty = os.path.join(tmp, "empty")
        open(empty, "wb").close()

        def write(name, data):
            path = os.path.join(tmp, name)
            with open(path, "wb") as f:
                f.write(data)
            return path

        calls = []  # (label, reference command, upload command, stdin)
        if args.tool == "gen":
            calls = [(" ".join(c), [ref_tool, *c], [args.binary, *c], empty) for c in GEN_CALLS]
        elif args.tool == "validate":
            tests = []
            if args.task == "query":
                for c in GEN_CALLS[:5]:
                    with open(empty, "rb") as i:
                        tests.append(subprocess.run([os.path.join(args.bin, "gen"), *c], stdin=i,
                                                    capture_output=True, check=True).stdout)
            else:
                tests = [c[0] for c in table_cases(args.cases, "split")]
            tests += [b(t) for t in tests[:2] for b in BREAKS]
            for n, t in enumerate(tests):
                extra = ["--testset", "tests", "--group", "1"] if n % 2 else []
                calls.append((f"test {n} ({len(t)} bytes)", [ref_tool, "--strict", args.task],
                              [args.binary, *extra], write(f"{n}.in", t)))
        else:
            for n, (i, a, o) in enumerate(table_cases(args.cases, args.task)):
                files = [write(f"{n}.{x}", d) for x, d in (("in", i), ("out", o), ("ans", a))]
                calls.append((f"case {n + 1} of the {args.task} cases", [ref_tool, "--task", args.task, *files],
                              [args.binary, *files], empty))
        if len(calls) < 5:
            raise Failure(f"only {len(calls)} calls made for {args.tool}: is the case table read?")
        for label, ref, upload, stdin in calls:
            ran += 1
            try:
                status, out, err = run(([args.wine] if args.wine else []) + upload, stdin, label)
                wine_end = wine_own_end(status, err) if args.wine else ""
                if wine_end:
                    # Wine's own end, not the upload file's: the run is made
                    # again once, saying so.
                    print(f"NOTE {label}: {wine_end}: run again")
                    status, out, err = run([args.wine] + upload, stdin, label)
                if args.wine:
                    err = err.replace("\r\n", "\n")
                same(label, run(ref, stdin, label), (status, out, err))
            except Failure as e:
                print(f"FAIL {e}")
                failed += 1
    print(f"{ran - failed} passed, {failed} failed")
    return 1 if failed else 0


def wine_own_end(status, err):
    """What a run's end says of Wine itself, each seen once on a loaded
    machine, or "": its loader failing at exit (glibc's assertion in
    _dl_fini, exit 127), or status 1 with nothing on standard error, where
    testlib always says why it ends with a status other than 0."""
    if status == 127 and WINE_LOADER_END in err:
        return f"exit 127 from Wine's loader ({WINE_LOADER_END})"
    if status == 1 and not err.strip():
        return "status 1 with nothing on standard error, from Wine"
    return ""


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (Failure, OSError, subprocess.CalledProcessError) as e:
        print(f"check_testlib.py: {e}", file=sys.stderr)
        sys.exit(1)
