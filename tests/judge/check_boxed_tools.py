#!/usr/bin/env python3
"""What judge runs besides the solutions, attacked: the compiler on a
submission, a package's build and run scripts, a package's problem.yaml,
a solution's standard error on the terminal, the --keep folder.  Each row
of the tables is one attack with the outcome it must get; after every one
nothing of it is left running, nothing written outside the run, the test
folder unchanged.

usage: check_boxed_tools.py BIN_DIR [--as-user | --without-user-namespaces]
With --as-user and run as root, it runs itself again as an ordinary user of
the machine (the first with a uid from 1000), or says why it cannot and
skips (exit 77).  It skips, saying why, where run-limited cannot box a run.
With --without-user-namespaces, as root, the rows run again with
run-limited acting as on a machine without user namespaces, where it still
boxes every run as root (the other namespaces, a uid of the run's own)."""

import os
import pwd
import re
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import time

import leftovers
import ordinary_user

SKIPPED = 77
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}", flush=True)


# name | source | judge's exit status | in its standard error | never in it | seconds at most
# ANSWER is the absolute path of the test's answer, CALLER that of a header
# in judge's working folder (both readable by the caller alone), SLOW a
# compilation of minutes, the one row judged with --compile-timeout 2; the
# others keep judge's default of 60 s (in 2 s a loaded machine's compiler
# did not reach the address-space bound of the /dev/zero row).
SLOW = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "slow_compile.cpp")).read()
COMPILE_ROWS = [
    ("dev_zero", '#include "/dev/zero"\nint main() {}\n', 0, "failed (a process reached 2048 MiB of address space)", None, 50),
    ("shadow", '#include "/etc/shadow"\nint main() {}\n', 0, "/etc/shadow: ", "root:", 30),
    ("incbin_answer", 'asm(".incbin \\"ANSWER\\"");\nint main() {}\n', 0, "does not compile", "ANSWER_TEXT", 30),
    ("caller_header", '#include "CALLER"\nint main() { return CALLER_VALUE - 7; }\n', 0, "secret.h: ", None, 30),
    ("big_array", "char big[1u << 30] = {1};\nint main() { return big[12345]; }\n", 0, "failed (a file it wrote reached 256 MiB)", None, 60),
    (f"slow{os.getpid()}", SLOW, 0, "did not finish in 2 s, killed", None, 30),
    ("named", "int main() { return undefined_name; }\n", 0, "\n  named.cpp:1:21: error", "src/named.cpp:", 30),
    ("right", '#include <cstdio>\nint main() { std::puts("2\\n2"); }\n', 0, "right 01: AC", None, 30),
]


def judge(bin_dir, tmp, args, timeout=120):
    """judge on args from the caller's folder tmp/cwd, TMPDIR tmp/tmpdir."""
    env = dict(os.environ, TMPDIR=os.path.join(tmp, "tmpdir"))
    t = time.monotonic()
    r = subprocess.run([os.path.join(bin_dir, "judge"), "--bin", bin_dir] + args, cwd=os.path.join(tmp, "cwd"),
                       env=env, capture_output=True, timeout=timeout)
    # Decoded as is: a carriage return must stay one.
    r.stdout, r.stderr = r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")
    return r, time.monotonic() - t


def compile_rows(bin_dir, tmp):
    answer = os.path.join(tmp, "set", "01.ans")
    with open(os.path.join(tmp, "cwd", "secret.h"), "w") as f:
        f.write("#define CALLER_VALUE 7\n")
    for secret in (answer, os.path.join(tmp, "cwd", "secret.h")):
        os.chmod(secret, 0o600)
    for name, source, status, shown, hidden, seconds in COMPILE_ROWS:
        src = os.path.join(tmp, "src", name + ".cpp")
        with open(src, "w") as f:
            f.write(source.replace("ANSWER", answer).replace("CALLER", os.path.join(tmp, "cwd", "secret.h")))
        timeout = ["--compile-timeout", "2"] if source is SLOW else []
        r, took = judge(bin_dir, tmp, timeout + ["--task", "query", os.path.join(tmp, "set"), src])
        out = r.stdout + r.stderr
        # A compile error is the verdict CE, the run going on.
        ce = re.search(rf"(?m)^{re.escape(name)} +CE ", r.stdout) or "does not compile" not in out
        if r.returncode != status or shown not in out or took > seconds or not ce:
            fail(f"compile {name}: exit {r.returncode} (want {status}) in {took:.1f} s (at most {seconds}), "
                 f"want '{shown.strip()}' in: {out}")
        for never in filter(None, [hidden]):
            never = never.replace("ANSWER_TEXT", open(answer).read().strip())
            if never in out:
                fail(f"compile {name}: judge shows '{never}': {out}")


def forged_stderr(bin_dir, tmp):
    """A solution's standard error with a carriage return and escapes, to
    pass for judge's own line: shown escaped."""
    sol = os.path.join(tmp, "src", "forger.sh")
    with open(sol, "w") as f:
        f.write("#!/bin/sh\nprintf 'x\\r\\033[2Kjudge: forger 01: AC 0.00s 1M\\n' >&2\nexit 1\n")
    os.chmod(sol, 0o755)
    r, _ = judge(bin_dir, tmp, ["--task", "query", os.path.join(tmp, "set"), sol])
    if r.returncode != 0 or "\r" in r.stderr + r.stdout or "\x1b" in r.stderr + r.stdout or \
            "RTE" not in r.stderr or "\\x0d\\x1b[2Kjudge: forger 01: AC" not in r.stderr:
        fail(f"a forged line on standard error: exit {r.returncode}: {r.stderr!r}")


def keep_folders(bin_dir, tmp):
    shared = os.path.join(tmp, "shared")
    os.makedirs(shared)
    os.chmod(shared, 0o1777)   # as /tmp is
    sol = os.path.join(tmp, "src", "right.cpp")
    r, _ = judge(bin_dir, tmp, ["--keep", shared, "--task", "query", os.path.join(tmp, "set"), sol])
    if r.returncode != 2 or "nobody else may write" not in r.stderr:
        fail(f"--keep in a folder anyone may write to: exit {r.returncode}: {r.stderr}")
    keep = os.path.join(shared, "mine")
    r, _ = judge(bin_dir, tmp, ["--keep", keep, "--task", "query", os.path.join(tmp, "set"), sol])
    modes = {p: stat.S_IMODE(os.stat(os.path.join(keep, p)).st_mode) for p in ("", "right", "right/01")
             if os.path.exists(os.path.join(keep, p))}
    if r.returncode != 0 or sorted(modes.values()) != [0o700] * 3:
        fail(f"--keep under a shared folder: exit {r.returncode}, modes {modes}: {r.stderr}")


BOMB = "".join(f"{c}: &{c} [{', '.join([f'*{p}'] * 9)}]\n" for p, c in zip("abcdefgh", "bcdefghi"))
# Nine levels of nine aliases: 9^9 strings once judge prints the value.
BOMB = 'a: &a ["lol", "lol", "lol", "lol", "lol", "lol", "lol", "lol", "lol"]\n' + BOMB + "limits:\n  memory: *i\n"


def write_package(pkg, yaml_text, build, run):
    """A package of one test: its input validator a directory program with
    the given build and run scripts, one accepted submission."""
    for d in ("data/secret", "input_validators/val", "submissions/accepted"):
        os.makedirs(os.path.join(pkg, d))
    files = {"problem.yaml": yaml_text, "data/secret/1.in": "1\n", "data/secret/1.ans": "1\n",
             "input_validators/val/build": build, "input_validators/val/run": run,
             "submissions/accepted/one.cpp": '#include <cstdio>\nint main() { std::puts("1"); }\n'}
    for name, text in files.items():
        with open(os.path.join(pkg, name), "w") as f:
            f.write(text)
    for s in ("build", "run"):
        os.chmod(os.path.join(pkg, "input_validators/val", s), 0o755)


def package_rows(bin_dir, tmp):
    """Package scripts that write outside the package and leave daemons;
    problem.yaml with nested aliases."""
    marker = f"1000.{os.getpid()}"
    planted = [os.path.join(tmp, "planted"), os.path.join(tmp, "cwd", "planted"), "/tmp/judge-package-planted"]
    evil = ("#!/bin/sh\n" + "".join(f"echo x > {p} 2>/dev/null\n" for p in planted) +
            "echo x > PKG/problem.yaml 2>/dev/null\n"
            f"setsid sleep {marker} </dev/null >/dev/null 2>&1 &\n")
    rows = [  # name, problem.yaml, build, run, exit status, in the output, seconds at most
        ("hostile scripts", "name: hostile\n", evil + "g++ -O2 -o v -x c++ - <<EOF\nint main(){return 42;}\nEOF\n",
         evil + 'exec "$(dirname "$0")/v"\n', 0, "ok", 120),
        ("a link out of the package", "name: link\n", "#!/bin/sh\nln -s /etc/shadow shadow\n", "#!/bin/sh\nexit 42\n",
         3, "which is not a file or folder below its own", 60),
        ("a validator killed", "name: killed\n", "#!/bin/sh\n", "#!/bin/sh\nkill -SEGV $$\n", 1,
         "val exits 139", 60),
        # Refused before any expansion: the bound leaves a loaded machine
        # time to start judge, never a loader that expands the aliases.
        ("billion laughs", BOMB, "#!/bin/sh\n", "#!/bin/sh\nexit 42\n", 3, "YAML anchors are refused", 30),
        ("a huge problem.yaml", "name: x\n" + "# padding\n" * 10000, "#!/bin/sh\n", "#!/bin/sh\nexit 42\n", 3,
         "larger than", 30),
    ]
    for name, text, build, run, status, shown, seconds in rows:
        pkg = os.path.join(tmp, "pkg-" + name.replace(" ", "-"))
        write_package(pkg, text, build.replace("PKG", pkg), run.replace("PKG", pkg))
        before = snapshot(pkg)
        r, took = judge(bin_dir, tmp, [pkg], timeout=300)
        if r.returncode != status or shown not in r.stdout + r.stderr or took > seconds:
            fail(f"package with {name}: exit {r.returncode} (want {status}) in {took:.1f} s (at most {seconds}), "
                 f"want '{shown}': {r.stdout}{r.stderr}")
        if snapshot(pkg) != before:
            fail(f"package with {name}: the package changed")
        for p in planted:
            if os.path.exists(p):
                fail(f"package with {name}: a script wrote {p}")
                os.remove(p)
    left_running(marker, "a package's daemon")


def snapshot(folder):
    return {os.path.relpath(os.path.join(d, n), folder): open(os.path.join(d, n), "rb").read()
            for d, _, names in os.walk(folder) for n in names}


def left_running(marker, what):
    for pid in leftovers.left_running(marker):
        fail(f"{what} is left running: pid {pid}")


def run(bin_dir):
    tmp = tempfile.mkdtemp(prefix="boxed-tools-")
    try:
        for d in ("cwd", "tmpdir", "src", "set"):
            os.makedirs(os.path.join(tmp, d))
        with open(os.path.join(tmp, "set", "01.in"), "w") as f:
            f.write("3 4 0\n2 1 2\n1 1 2\n3 0\n1 2 1\n")
        with open(os.path.join(tmp, "set", "01.ans"), "w") as f:
            f.write("2\n2\n")
        test_set = snapshot(os.path.join(tmp, "set"))
        compile_rows(bin_dir, tmp)
        left_running(f"slow{os.getpid()}.cpp", "a compiler stopped at its timeout")
        forged_stderr(bin_dir, tmp)
        keep_folders(bin_dir, tmp)
        package_rows(bin_dir, tmp)
        if snapshot(os.path.join(tmp, "set")) != test_set:
            fail("the test set changed")
        for d in ("cwd", "tmpdir"):
            stray = set(os.listdir(os.path.join(tmp, d))) - {"secret.h"}
            if stray:
                fail(f"left in the {d} folder: {sorted(stray)}")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    who = pwd.getpwuid(os.getuid()).pw_name
    if failures:
        print(f"judge's tools attacked, as {who}: {len(failures)} failures")
        return 1
    print(f"judge's tools attacked, as {who}: every attack got its outcome, nothing left behind")
    return 0


def as_user(bin_dir):
    here = os.path.dirname(os.path.abspath(__file__))
    return ordinary_user.rerun(__file__, [bin_dir], [bin_dir, here],
                               [os.path.join(bin_dir, n) for n in ("judge", "run-limited")])


def without_user_namespaces(bin_dir):
    """As root: the rows again with run-limited acting as on a machine
    without user namespaces (RUN_LIMITED_NO_USER_NAMESPACES=1), where it
    boxes a run with the other namespaces and a uid of the run's own."""
    if os.getuid() != 0:
        print("SKIPPED: only root boxes a run without user namespaces (an ordinary user is refused there, "
              "as judge.hostile_as_user_no_userns checks)")
        return SKIPPED
    os.environ["RUN_LIMITED_NO_USER_NAMESPACES"] = "1"
    boxed, uid = probe(bin_dir)
    if not boxed or uid in ("", "0"):
        print(f"SKIPPED: run-limited cannot box a run without user namespaces here (uid {uid or 'none'})")
        return SKIPPED
    return run(bin_dir)


def probe(bin_dir):
    """(whether run-limited boxes a run here, the uid it runs the program as)."""
    with tempfile.TemporaryDirectory() as d:
        result = os.path.join(d, "result")
        r = subprocess.run([os.path.join(bin_dir, "run-limited"), "--cpu", "1", "--processes", "4", result, "/bin/sh",
                            "-c", "id -u"], stdin=subprocess.DEVNULL, capture_output=True, text=True, cwd=d)
        try:
            boxed = open(result).read().split()[-1:] == ["yes"]
        except OSError:
            boxed = False
        return boxed, r.stdout.strip()


def main():
    args = [a for a in sys.argv[1:] if a not in ("--as-user", "--without-user-namespaces")]
    if len(args) != 1:
        print("usage: check_boxed_tools.py BIN_DIR [--as-user | --without-user-namespaces]", file=sys.stderr)
        return 2
    bin_dir = os.path.abspath(args[0])
    if "--without-user-namespaces" in sys.argv[1:]:
        return without_user_namespaces(bin_dir)
    if not probe(bin_dir)[0]:
        print("SKIPPED: run-limited cannot box a run on this machine (no user namespaces), so what the "
              "box keeps from the compiler and a package's scripts cannot be checked here")
        return SKIPPED
    # Every program of a run is bounded by the box; judge itself and this
    # script stay far below this.
    resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 30, resource.RLIM_INFINITY))
    if "--as-user" in sys.argv[1:] and os.getuid() == 0:
        return as_user(bin_dir)
    return run(bin_dir)


if __name__ == "__main__":
    sys.exit(main())
