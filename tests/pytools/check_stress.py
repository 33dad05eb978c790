#!/usr/bin/env python3
"""stress against failures that are not the programs': a full temporary
file system, a --keep folder that cannot take the failing test, and a wrong
program that must still be found when the temporary file system is full.

usage: check_stress.py BIN
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from fullfs import full_fs  # noqa: E402

bin_dir = os.path.abspath(sys.argv[1])
stress = os.path.join(bin_dir, "stress")
work = tempfile.mkdtemp(prefix="check_stress.")
failures = []
checks = 0


def fake_bin(wrong):
    """A bin folder with gen, brute and treap_walk; a wrong treap_walk adds a
    digit to its last line."""
    d = os.path.join(work, "wrong" if wrong else "right")
    os.makedirs(d, exist_ok=True)
    for x in ("gen", "brute"):
        if not os.path.exists(os.path.join(d, x)):
            os.symlink(os.path.join(bin_dir, x), os.path.join(d, x))
    tw = os.path.join(d, "treap_walk")
    with open(tw, "w") as f:
        real = os.path.join(bin_dir, "treap_walk")
        f.write(f"#!/bin/sh\n{real} | sed '$s/$/0/'\n" if wrong else f"#!/bin/sh\nexec {real}\n")
    os.chmod(tw, 0o755)
    return d


def stress_run(bin_, tmpdir, keep):
    env = dict(os.environ, TMPDIR=tmpdir)
    return subprocess.run([stress, "--bin", bin_, "--families", "small:6", "--jobs", "2",
                           "--keep", keep], capture_output=True, text=True, env=env)


def expect(name, r, status, out_has=(), err_has=(), out_lacks=()):
    global checks
    checks += 1
    problems = []
    if r.returncode != status:
        problems.append(f"exit status {r.returncode}, wanted {status}")
    problems += [f"stdout lacks '{s}'" for s in out_has if s not in r.stdout]
    problems += [f"stderr lacks '{s}'" for s in err_has if s not in r.stderr]
    problems += [f"stdout has '{s}'" for s in out_lacks if s in r.stdout]
    if problems:
        failures.append(name)
        print(f"FAIL {name}: " + "; ".join(problems))
        print("  stdout: " + r.stdout.strip().replace("\n", "\n          "))
        print("  stderr: " + r.stderr.strip()[:600].replace("\n", "\n          "))
    else:
        print(f"ok   {name}")


keep = os.path.join(work, "keep")
for free in (0, 3000):
    with full_fs(free) as tmp:
        expect(f"right programs, TMPDIR with {free} bytes free", stress_run(fake_bin(False), tmp, keep),
               0, out_has=["6 tests", "no difference"])
        expect(f"wrong program, TMPDIR with {free} bytes free", stress_run(fake_bin(True), tmp, keep),
               1, out_has=["test 1 of 6 fails: gen small 1", "treap_walk: line", "kept in"],
               out_lacks=["no difference"])
with full_fs(0) as full:
    expect("wrong program, --keep on a full file system", stress_run(fake_bin(True), work, full),
           3, out_has=["test 1 of 6 fails: gen small 1"], err_has=["cannot write", full, "No space"])
subprocess.run(["rm", "-rf", work])
print(f"{checks - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
