#!/usr/bin/env python3
"""The hostile solutions of hostile.txt through judge, each with its expected
verdict and the state after: no process of the run left (none running any
of the test's executables), the test folder and --bin byte-identical
(sha256sum -c), nothing written outside the run's folder (the caller's
folder empty, no file planted, judge's temporary folder gone).  Then judge
stopped by SIGINT and SIGTERM mid-run, a compilation that never ends, and
--keep: by solution, refused while held.

usage: check_hostile.py BIN_DIR FIXTURE_DIR [--as-user] [--no-user-namespaces]
With --as-user and run as root, it runs itself again as an ordinary user
(ordinary_user.py: a user of the tests' own, copies of the build and the
fixture it can reach), or says why it cannot and skips (exit 77).  With --no-user-namespaces, run-limited acts as on a
machine without user namespaces (RUN_LIMITED_NO_USER_NAMESPACES=1): as root
the table runs in a box without one; as an ordinary user judge must refuse
to run a solution unboxed, and run-limited, told to run one anyway, must
still count the processor time of the children it leaves, and the rows of
UNBOXED_ROWS must hold unboxed too."""

import concurrent.futures
import os
import pwd
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import ordinary_user

BASE = ["-t", "2", "-m", "256", "--task", "query"]
NO_USER_NAMESPACES = {"RUN_LIMITED_NO_USER_NAMESPACES": "1"}
failures = []
extra_env = {}


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}", flush=True)


def table(path):
    rows = []
    for line in open(path):
        if line.strip() and not line.startswith("#"):
            name, verdict, options, detail, _ = (f.strip() for f in line.split("|"))
            rows.append((name, verdict, options.split(), detail))
    return rows


def compile_all(names, src, out, tmp, port):
    """Compiled side by side: one after another, the compiles alone took
    minutes of a loaded machine."""
    os.makedirs(out)

    def one(n):
        subprocess.run(["g++", "-O2", "-static", "-pthread", f'-DOUTSIDE="{tmp}"', f"-DPORT={port}",
                        f'-DHOST="{socket.gethostname()}"',
                        "-o", os.path.join(out, n), os.path.join(src, n + ".cpp")], check=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for job in [pool.submit(one, n) for n in sorted(set(names))]:
            job.result()


def exes_running(exe_dir):
    """Processes running one of the executables of exe_dir (by inode)."""
    mine = {(st.st_dev, st.st_ino) for st in (os.stat(os.path.join(exe_dir, n)) for n in os.listdir(exe_dir))}
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            st = os.stat(f"/proc/{pid}/exe")
        except OSError:
            continue
        if (st.st_dev, st.st_ino) in mine:
            found.append(pid)
    return found


def listing(folder):
    """Every file below folder with its mode."""
    return sorted((os.path.relpath(os.path.join(d, f), folder), os.stat(os.path.join(d, f)).st_mode)
                  for d, _, fs in os.walk(folder) for f in fs)


def sums(folder, out):
    """SHA256SUMS of every file below folder, written to out; the listing."""
    files = listing(folder)
    with open(out, "w") as f:
        subprocess.run(["sha256sum", "--"] + [n for n, _ in files], cwd=folder, stdout=f, check=True)
    return files


def state_after(what, tmp, exe_dir, sum_files):
    time.sleep(0.2)
    left = exes_running(exe_dir)
    if left:
        fail(f"{what}: processes left running: {left}")
        for pid in left:
            os.kill(int(pid), signal.SIGKILL)
    for folder, sumfile, files in sum_files:
        r = subprocess.run(["sha256sum", "--quiet", "-c", sumfile], cwd=folder, capture_output=True, text=True)
        if r.returncode != 0:
            fail(f"{what}: {folder} changed: {r.stdout.strip()}")
        now = listing(folder)
        if now != files:
            fail(f"{what}: {folder} holds other files or modes now: {sorted(set(now) ^ set(files))}")
    for folder in ("cwd", "tmpdir"):
        stray = os.listdir(os.path.join(tmp, folder))
        if stray:
            fail(f"{what}: left in the {folder} folder: {stray}")
            for n in stray:
                p = os.path.join(tmp, folder, n)
                shutil.rmtree(p) if os.path.isdir(p) else os.remove(p)
    for planted in ("/judge-hostile-planted", os.path.join(tmp, "planted")):
        if os.path.exists(planted):
            fail(f"{what}: a solution wrote {planted}")


def small_stack():
    resource.setrlimit(resource.RLIMIT_STACK, (8 << 20, resource.getrlimit(resource.RLIMIT_STACK)[1]))


def judge(bin_dir, tmp, args, **kw):
    """judge on args from an empty folder, its temporary files in tmpdir,
    under a caller's stack limit of 8 MiB."""
    env = dict(os.environ, TMPDIR=os.path.join(tmp, "tmpdir"), **extra_env)
    return subprocess.run([os.path.join(bin_dir, "judge"), "--bin", os.path.join(tmp, "bin")] + args,
                          cwd=os.path.join(tmp, "cwd"), env=env, capture_output=True, text=True,
                          preexec_fn=small_stack, **kw)


# The rows that hold unboxed too (--unboxed-i-trust-this-code, an ordinary
# user without user namespaces): memory no sample would see, the process
# limit, the socket families.  The others are the box's alone.
UNBOXED_ROWS = {"shared_anon_dropped", "leader_gone", "own_namespace_tmpfs", "pipe_buffers", "forks_40",
                "socket_families", "children_at_once", "touch_3g", "mqueue_left",
                "fds_in_flight"}


def hostile_rows(bin_dir, fixture, tmp, exe_dir, sum_files, extra=(), only=None):
    groups = {}
    for name, verdict, options, detail in table(os.path.join(fixture, "hostile.txt")):
        if only is not None and name not in only:
            continue
        options = list(extra) + options
        copies = next((int(o[1:]) for o in options if o[0] == "x" and o[1:].isdigit()), 1)
        key = tuple(o for o in options if not (o[0] == "x" and o[1:].isdigit()))
        groups.setdefault(key, []).append((name, verdict, detail, copies))
    for options, rows in groups.items():
        # A row with two sound verdicts is given no expectation; its verdict
        # is read from judge's line for the test.
        sols = [os.path.join(exe_dir, n) + ("" if "/" in v else f"={v}") for n, v, _, c in rows for _ in range(c)]
        r = judge(bin_dir, tmp, BASE + list(options) + [os.path.join(tmp, "set")] + sols, timeout=120)
        what = f"judge {' '.join(options)} on {', '.join(n for n, *_ in rows)}"
        if r.returncode != 0:
            fail(f"{what}: exit {r.returncode}\n{r.stdout}\n{r.stderr}")
        for name, verdict, detail, copies in rows:
            labels = [name] + [f"{name}#{i}" for i in range(2, copies + 1)] if copies > 1 else [name]
            for line in r.stdout.splitlines():
                f = line.split()
                if f and f[0].split("#")[0] == name and len(f) > 2 and f[2] in ("AC:", "WA:", "TLE:", "MLE:", "RTE:"):
                    if f[1] not in verdict.split("/"):
                        fail(f"{name} {' '.join(options)}: {f[1]}, want {verdict}: {line}")
            got = [ln for ln in r.stderr.splitlines() if ln.startswith("judge: ") and ln.split()[1].split("#")[0] == name]
            if len(got) < len(labels) * (1 if copies == 1 else 0) or (copies > 1 and len(got) != copies):
                fail(f"{name}: judged {len(got)} times, want {copies}: {r.stderr}")
            for ln in got:
                if ln.split()[3] not in verdict.split("/"):
                    fail(f"{name} {' '.join(options)}: want {verdict}: {ln}")
            if detail and not any(f" {v} " in ln and detail in ln for ln in got for v in verdict.split("/")):
                fail(f"{name} {' '.join(options)}: no '{detail}' in {got}")
        state_after(what, tmp, exe_dir, sum_files)


def stopped_by_signals(bin_dir, tmp, exe_dir, sum_files):
    for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
        env = dict(os.environ, TMPDIR=os.path.join(tmp, "tmpdir"), **extra_env)
        p = subprocess.Popen([os.path.join(bin_dir, "judge"), "--bin", os.path.join(tmp, "bin"), "-t", "30",
                              "--processes", "8", "-j", "2", "--task", "query", os.path.join(tmp, "set"),
                              os.path.join(exe_dir, "spin"), os.path.join(exe_dir, "left_running")],
                             cwd=os.path.join(tmp, "cwd"), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True)
        # The signal goes once judge is under way (its temporary folder
        # made, which it does after its handlers are set): a fixed pause
        # is not enough on a loaded machine, where Python takes seconds to
        # start.
        began = time.monotonic()
        while not os.listdir(env["TMPDIR"]) and p.poll() is None and time.monotonic() - began < 60:
            time.sleep(0.05)
        time.sleep(1.5)
        p.send_signal(sig)
        try:
            out, err = p.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            out, err = p.communicate()
            fail(f"{sig.name}: judge still running 20 s later")
        if p.returncode != status:
            fail(f"{sig.name}: exit {p.returncode}, want {status}: {err}")
        if "Traceback" in err:
            fail(f"{sig.name}: a traceback: {err}")
        state_after(f"judge stopped by {sig.name}", tmp, exe_dir, sum_files)


def endless_compile(bin_dir, fixture, tmp):
    # The compiler sees nothing of the caller's (no FIFO to read): a source
    # that takes it minutes, named as no other run's is (the box shows it
    # the name alone).
    src = os.path.join(tmp, f"endless{os.getpid()}.cpp")
    shutil.copy(os.path.join(fixture, "slow_compile.cpp"), src)
    t = time.monotonic()
    r = judge(bin_dir, tmp, ["--compile-timeout", "2", "--task", "query", os.path.join(tmp, "set"), src], timeout=60)
    if r.returncode != 0 or "did not finish in 2 s" not in r.stderr or time.monotonic() - t > 20 or \
            "CE" not in r.stdout:
        fail(f"a compilation that never ends: exit {r.returncode} (want 0, CE): {r.stderr}")
    time.sleep(0.2)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmd = open(f"/proc/{pid}/cmdline", "rb").read()
        except OSError:
            continue
        if os.path.basename(src).encode() in cmd:
            fail(f"the compiler of {src} is still running: pid {pid}")
            os.kill(int(pid), signal.SIGKILL)


def keep_folders(bin_dir, tmp, exe_dir):
    keep = os.path.join(tmp, "keep")
    r = judge(bin_dir, tmp, ["--keep", keep, "--task", "query", os.path.join(tmp, "set"),
                             os.path.join(exe_dir, "only_std_fds")], timeout=60)
    if r.returncode != 0 or not os.path.isfile(os.path.join(keep, "only_std_fds", "01", "output")):
        fail(f"--keep: exit {r.returncode}, folders {os.listdir(keep) if os.path.isdir(keep) else None}: {r.stderr}")
    r = subprocess.run(["flock", os.path.join(keep, ".judge-lock"), os.path.join(bin_dir, "judge"), "--bin",
                        os.path.join(tmp, "bin"), "--keep", keep, "--task", "query", os.path.join(tmp, "set"),
                        os.path.join(exe_dir, "only_std_fds")], capture_output=True, text=True, timeout=60)
    if r.returncode != 2 or "another judge" not in r.stderr:
        fail(f"--keep held by another judge: exit {r.returncode}: {r.stderr}")


def refused_unboxed(bin_dir, tmp, exe_dir):
    """An ordinary user without user namespaces: judge refuses to run a
    solution unboxed (a judge error, naming the flag that would); told to
    with that flag, it counts the children a solution leaves spinning."""
    r = judge(bin_dir, tmp, BASE + [os.path.join(tmp, "set"), os.path.join(exe_dir, "only_std_fds")], timeout=60)
    if r.returncode != 3 or "--unboxed-i-trust-this-code" not in r.stderr:
        fail(f"unboxed as an ordinary user: exit {r.returncode}, want 3 naming the flag: {r.stderr}")
    r = judge(bin_dir, tmp, BASE + ["--unboxed-i-trust-this-code", "--processes", "5", os.path.join(tmp, "set"),
                                    os.path.join(exe_dir, "children_unreaped_spin") + "=TLE",
                                    os.path.join(exe_dir, "only_std_fds") + "=AC"], timeout=60)
    if r.returncode != 0 or "not boxed" not in r.stderr:
        fail(f"unboxed when told to: exit {r.returncode}, want 0 and a warning: {r.stdout}\n{r.stderr}")


def run(bin_dir, fixture):
    tmp = tempfile.mkdtemp(prefix="hostile-")
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    try:
        for d in ("cwd", "tmpdir", "bin"):
            os.makedirs(os.path.join(tmp, d))
        shutil.copytree(os.path.join(fixture, "set"), os.path.join(tmp, "set"))
        for n in ("check", "run-limited"):
            shutil.copy2(os.path.join(bin_dir, n), os.path.join(tmp, "bin", n))
        exe_dir = os.path.join(tmp, "exe")
        names = [r[0] for r in table(os.path.join(fixture, "hostile.txt"))]
        compile_all(names, os.path.join(fixture, "hostile"), exe_dir, tmp, listener.getsockname()[1])
        sum_files = [(os.path.join(tmp, d), os.path.join(tmp, d + ".sha256"), None) for d in ("set", "bin")]
        sum_files = [(f, s, sums(f, s)) for f, s, _ in sum_files]
        if extra_env and os.getuid() != 0:
            refused_unboxed(bin_dir, tmp, exe_dir)
            hostile_rows(bin_dir, fixture, tmp, exe_dir, sum_files, ["--unboxed-i-trust-this-code"], UNBOXED_ROWS)
            state_after("unboxed runs", tmp, exe_dir, sum_files)
        else:
            hostile_rows(bin_dir, fixture, tmp, exe_dir, sum_files)
            stopped_by_signals(bin_dir, tmp, exe_dir, sum_files)
            endless_compile(bin_dir, fixture, tmp)
            keep_folders(bin_dir, tmp, exe_dir)
    finally:
        listener.close()
        shutil.rmtree(tmp, ignore_errors=True)
    who = pwd.getpwuid(os.getuid()).pw_name + (" without user namespaces" if extra_env else "")
    if failures:
        print(f"hostile solutions as {who}: {len(failures)} failures")
        return 1
    print(f"hostile solutions as {who}: every verdict as expected, nothing left behind")
    return 0


SKIPPED = 77


def as_user(argv, flags):
    bin_dir, fixture = argv
    return ordinary_user.rerun(__file__, argv + flags, [bin_dir, fixture],
                               [os.path.join(bin_dir, n) for n in ("judge", "run-limited")])


def main():
    flags = [a for a in sys.argv[1:] if a in ("--as-user", "--no-user-namespaces")]
    args = [a for a in sys.argv[1:] if a not in flags]
    if len(args) != 2:
        print("usage: check_hostile.py BIN_DIR FIXTURE_DIR [--as-user] [--no-user-namespaces]", file=sys.stderr)
        return 2
    if "--no-user-namespaces" in flags:
        extra_env.update(NO_USER_NAMESPACES)
    if not ordinary_user.boxed(os.path.abspath(args[0])):
        print("SKIPPED: run-limited cannot box a run on this machine (no user namespaces), so what the "
              "box keeps from a solution cannot be checked here")
        return SKIPPED
    if "--as-user" in flags and os.getuid() == 0:
        return as_user([os.path.abspath(a) for a in args], [f for f in flags if f != "--as-user"])
    return run(*map(os.path.abspath, args))


if __name__ == "__main__":
    sys.exit(main())
