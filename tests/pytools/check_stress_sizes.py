#!/usr/bin/env python3
"""stress names the size each family ran at, and marks stress's own default
size, given to a family that has none of its own: here 'extra', a family
that a wrapped gen adds (it writes random tests), beside random, whose own
size is the same numbers but no default.

usage: check_stress_sizes.py BIN
"""
import os
import subprocess
import sys
import tempfile

bin_dir = os.path.abspath(sys.argv[1])
with tempfile.TemporaryDirectory(prefix="check_stress_sizes.") as work:
    fake = os.path.join(work, "bin")
    os.makedirs(fake)
    for name in os.listdir(bin_dir):
        if name != "gen":
            os.symlink(os.path.join(bin_dir, name), os.path.join(fake, name))
    with open(os.path.join(fake, "gen"), "w") as f:
        f.write(f"""#!/bin/sh
real='{bin_dir}/gen'
case "$1" in
  --list) "$real" "$@" && echo extra ;;
  extra) shift; exec "$real" random "$@" ;;
  *) exec "$real" "$@" ;;
esac
""")
    os.chmod(os.path.join(fake, "gen"), 0o755)
    r = subprocess.run([os.path.join(bin_dir, "stress"), "--bin", fake, "--keep", work,
                        "--families", "extra:1,random:1,small:1,chain:1:50"],
                       capture_output=True, text=True, timeout=240)
want = "4 tests (extra 1 at n=2000 q=2000 (stress's default size), random 1 at n=2000 q=2000, " \
       "small 1 at gen's size, chain 1 at n=50 q=300)"
problems = []
if r.returncode != 0:
    problems.append(f"exit status {r.returncode}")
if want not in r.stdout:
    problems.append(f"the summary is not '{want}'")
if "extra has no small size of its own" not in r.stderr:
    problems.append("no word on standard error of the default size before the tests")
for p in problems:
    print(f"FAIL {p}\n  stdout: {r.stdout.strip()}\n  stderr: {r.stderr.strip()}")
print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
sys.exit(1 if problems else 0)
