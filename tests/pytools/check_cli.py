#!/usr/bin/env python3
"""Runs the command-line cases of cli_cases.txt.

usage: check_cli.py BIN SOURCE_DIR [CASES]
A tool named with a slash (bench/run) is taken from the source tree, every
other one from BIN.
"""
import os
import subprocess
import sys
import tempfile

bin_dir, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
cases = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(__file__), "cli_cases.txt")
failed = passed = 0
with tempfile.TemporaryDirectory(prefix="check_cli.") as work:
    for number, line in enumerate(open(cases), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        command, status, stream, text = (x.strip() for x in line.split(" | ", 3))
        tmp = tempfile.mkdtemp(dir=work)
        argv = command.replace("{tmp}", tmp).replace("{missing}", os.path.join(tmp, "no", "x")).split()
        tool = argv[0]
        argv[0] = os.path.join(source if "/" in tool else bin_dir, tool)
        if "--help" not in argv and "-h" not in argv:
            argv[1:1] = ["--bin", bin_dir]
        r = subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                           cwd=tmp, timeout=240)
        got = r.stdout if stream == "out" else r.stderr
        problems = []
        if r.returncode != int(status):
            problems.append(f"exit status {r.returncode}, wanted {status}")
        if text not in got:
            problems.append(f"std{stream} lacks '{text}'")
        name = tool
        if status == "0" and ("-h" in argv or "--help" in argv):
            for must in (f"usage: {name}", "example:"):
                if must not in r.stdout:
                    problems.append(f"help lacks '{must}'")
            if r.stderr:
                problems.append("help wrote to standard error")
        if status == "2" and f"usage: {name}" not in r.stderr:
            problems.append("usage error without the usage line")
        if problems:
            failed += 1
            print(f"FAIL line {number}: {command}: " + "; ".join(problems))
            print("  stdout: " + r.stdout.strip()[:800])
            print("  stderr: " + r.stderr.strip()[:800])
        else:
            passed += 1
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
