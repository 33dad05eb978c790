"""A problem package read and judged the way a judging system does it.

Uses nothing but the package: the input and output validators are built by
their own build scripts in a copy of their directory and run by their run
scripts; every input of data/ must make every input validator exit 42; the
submissions are compiled as a judge compiles a C++ source
(g++ -O2 -std=c++20) and run on every test under the limits of problem.yaml.
An output is judged by the output validators with validator_flags when
validation is custom, else by the format's default comparison (tokens,
case-insensitive, whitespace free).

The time limit follows the format: time_multiplier times the slowest test of
the slowest accepted submission, rounded up to whole seconds.  Time is
processor time of the process (user + system), memory its peak resident
size, both from the kernel's accounting of the finished child; a process
past the limit is stopped by a processor-time limit a second above it.

judge TESTS, with TESTS a package, runs check_packages.  check(pkg)
confirms that each submission gets the verdict of its folder:
accepted passes every test; wrong_answer fails some test with a wrong
answer and never runs too long or crashes; time_limit_exceeded runs too long
on some test and never crashes; run_time_error crashes on some test (a
memory limit exceeded counts as a crash).
"""

import concurrent.futures
import math
import os
import shutil
import subprocess
import sys
import tempfile

from . import simple_yaml

FOLDERS = {"AC": "accepted", "WA": "wrong_answer", "TLE": "time_limit_exceeded",
           "RTE": "run_time_error", "MLE": "run_time_error"}
_RANK = {"AC": 0, "WA": 1, "TLE": 2, "MLE": 3, "RTE": 3}
COMPILE = ["g++", "-O2", "-std=c++20"]


class JudgeError(Exception):
    """The package or the machine, not a submission, is at fault."""


def meta(pkg):
    try:
        return simple_yaml.load(open(os.path.join(pkg, "problem.yaml"), encoding="utf-8").read())
    except (OSError, simple_yaml.YamlError) as e:
        raise JudgeError(f"{pkg}/problem.yaml: {e}") from None


def tests(pkg):
    """Base paths (without .in) of every test, samples first, in name order."""
    out = []
    for group in ("sample", "secret"):
        d = os.path.join(pkg, "data", group)
        if os.path.isdir(d):
            out += [os.path.join(d, n[:-3]) for n in sorted(os.listdir(d)) if n.endswith(".in")]
    return out


def build_program(src, work):
    """Copies the directory program `src` into `work`, runs its build script
    there and returns the path of its run script."""
    dst = os.path.join(work, os.path.basename(src))
    shutil.copytree(src, dst)
    if os.path.exists(os.path.join(dst, "build")):
        r = subprocess.run(["./build"], cwd=dst, capture_output=True, text=True)
        if r.returncode != 0:
            raise JudgeError(f"{src}: build failed (exit {r.returncode}): {r.stderr.strip()[-400:]}")
    run = os.path.join(dst, "run")
    if not os.access(run, os.X_OK):
        raise JudgeError(f"{src}: no executable run script after the build")
    return run


def validate_inputs(pkg, work):
    """Runs every input validator on every input; returns the problems found."""
    problems = []
    vdir = os.path.join(pkg, "input_validators")
    runs = [build_program(os.path.join(vdir, n), work) for n in sorted(os.listdir(vdir))]
    for t in tests(pkg):
        for run in runs:
            with open(t + ".in", "rb") as f:
                r = subprocess.run([run], stdin=f, capture_output=True)
            if r.returncode != 42:
                why = r.stderr.decode(errors="replace").strip().splitlines()
                problems.append(f"{os.path.relpath(t, pkg)}.in: {os.path.basename(os.path.dirname(run))} "
                                f"exits {r.returncode}{': ' + why[0] if why else ''}")
    return problems


def compile_submission(src, work):
    name = os.path.basename(src)
    if not os.path.isfile(src) or not name.endswith((".cpp", ".cc", ".cxx")):
        raise JudgeError(f"{src}: only single-file C++ submissions are judged here")
    exe = os.path.join(work, "sub-" + os.path.splitext(name)[0])
    r = subprocess.run(COMPILE + ["-o", exe, src], capture_output=True, text=True)
    if r.returncode != 0:
        raise JudgeError(f"{src}: does not compile: {r.stderr.strip()[-400:]}")
    return exe


def run_limited(exe, input_path, output_path, seconds):
    """(exit status or -signal, processor seconds, peak resident MiB).  The
    shell sets the processor-time limit and execs the program, so the
    accounting of the finished child is the program's own."""
    cap = int(math.ceil(seconds)) + 1
    with open(input_path, "rb") as fin, open(output_path, "wb") as fout:
        p = subprocess.Popen(["sh", "-c", f'ulimit -t {cap} && exec "$0"', exe],
                             stdin=fin, stdout=fout, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
    return p.returncode, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def _default_compare(out_path, ans_path):
    got = open(out_path, "rb").read().split()
    want = open(ans_path, "rb").read().split()
    return [t.lower() for t in got] == [t.lower() for t in want]


def judge_output(pkg, checkers, flags, test, out_path, work):
    """True for an accepted output; JudgeError when a checker misbehaves."""
    if not checkers:
        return _default_compare(out_path, test + ".ans")
    for run in checkers:
        feedback = tempfile.mkdtemp(dir=work) + os.sep
        with open(out_path, "rb") as f:
            r = subprocess.run([run, test + ".in", test + ".ans", feedback] + flags, stdin=f,
                               capture_output=True)
        if r.returncode == 43:
            return False
        if r.returncode != 42:
            raise JudgeError(f"{os.path.relpath(test, pkg)}: output validator exits {r.returncode}: "
                             f"{r.stderr.decode(errors='replace').strip()[:300]}")
    return True


def _checkers(pkg, work):
    m = meta(pkg)
    if not m.get("validation", "default").startswith("custom"):
        return [], []
    d = os.path.join(pkg, "output_validators")
    return ([build_program(os.path.join(d, n), work) for n in sorted(os.listdir(d))],
            m.get("validator_flags", "").split())


def judge_submissions(pkg, sources, seconds, mib, work, checkers, flags, jobs=4):
    """{source: (verdict, slowest seconds, per-test verdicts)} for each
    submission on every test of the package, under the given limits."""
    cases = [(s, t) for s in sources for t in tests(pkg)]

    def one(case):
        s, t = case
        out = os.path.join(work, f"{os.path.basename(exes[s])}-{os.path.basename(os.path.dirname(t))}"
                                 f"-{os.path.basename(t)}.out")
        code, cpu, rss = run_limited(exes[s], t + ".in", out, seconds)
        if cpu > seconds:
            v = "TLE"
        elif rss > mib:
            v = "MLE"
        elif code != 0:
            v = "RTE"
        else:
            v = "AC" if judge_output(pkg, checkers, flags, t, out, work) else "WA"
        os.unlink(out)
        return s, t, v, cpu

    results = {s: ["AC", 0.0, {}] for s in sources}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        exes = dict(zip(sources, pool.map(lambda s: compile_submission(s, work), sources)))
        for s, t, v, cpu in pool.map(one, cases):
            r = results[s]
            r[2][os.path.relpath(t, pkg)] = (v, cpu)
            r[1] = max(r[1], cpu)
            if _RANK[v] > _RANK[r[0]]:
                r[0] = v
    return {s: tuple(r) for s, r in results.items()}


def judge_folder(pkg, folder, seconds, mib, jobs=4):
    """{name: (verdict, slowest seconds)} of every submission in `folder`."""
    with tempfile.TemporaryDirectory(prefix="package-judge-") as work:
        checkers, flags = _checkers(pkg, work)
        srcs = [os.path.join(folder, n) for n in sorted(os.listdir(folder))]
        res = judge_submissions(pkg, srcs, seconds, mib, work, checkers, flags, jobs)
    return {os.path.basename(s): (v, worst) for s, (v, worst, _) in res.items()}


def _folder_problems(folder, verdicts):
    """Why the per-test verdicts of a submission do not fit its folder."""
    seen = {v for v, _ in verdicts.values()}
    crash = seen & {"RTE", "MLE"}
    if folder == "accepted":
        bad = sorted(t for t, (v, _) in verdicts.items() if v != "AC")
        return [f"{verdicts[t][0]} on {t}" for t in bad[:3]]
    if folder == "wrong_answer":
        if "WA" not in seen or crash or "TLE" in seen:
            return [f"verdicts {sorted(seen)}: wants a wrong answer and no TLE or crash"]
    if folder == "time_limit_exceeded":
        if "TLE" not in seen or crash:
            return [f"verdicts {sorted(seen)}: wants a TLE and no crash"]
    if folder == "run_time_error" and not crash:
        return [f"verdicts {sorted(seen)}: wants a crash"]
    return []


def check(pkg, log=print, jobs=4):
    """Builds, validates and judges the package; returns the problems found."""
    m = meta(pkg)
    lim = m.get("limits", {})
    mib = int(lim.get("memory", 2048))
    multiplier = float(lim.get("time_multiplier", 5))
    problems = []
    with tempfile.TemporaryDirectory(prefix="package-check-") as work:
        problems += validate_inputs(pkg, work)
        log(f"{os.path.basename(pkg)}: {len(tests(pkg))} inputs validated, {len(problems)} rejected")
        if problems:
            return problems  # judging on inputs outside the task would mean nothing
        checkers, flags = _checkers(pkg, work)
        sub = os.path.join(pkg, "submissions")
        by_folder = {f: [os.path.join(sub, f, n) for n in sorted(os.listdir(os.path.join(sub, f)))]
                     for f in sorted(os.listdir(sub))}
        accepted = by_folder.get("accepted", [])
        # The accepted ones first, under a generous cap, to derive the limit.
        first = judge_submissions(pkg, accepted, 60.0, mib, work, checkers, flags, jobs)
        slowest = max((r[1] for r in first.values()), default=0.0)
        seconds = float(max(1, math.ceil(multiplier * slowest)))
        log(f"{os.path.basename(pkg)}: slowest accepted test {slowest:.2f} s; time limit "
            f"{seconds:g} s ({multiplier:g} x, rounded up), memory {mib} MiB")
        for folder, srcs in by_folder.items():
            # The accepted ones ran within the limit already: it is at least their slowest time.
            res = first if folder == "accepted" else \
                judge_submissions(pkg, srcs, seconds, mib, work, checkers, flags, jobs)
            for s in srcs:
                verdict, worst, per_test = res[s]
                rel = os.path.relpath(s, pkg)
                why = _folder_problems(folder, per_test)
                log(f"{os.path.basename(pkg)}: {rel}: {verdict}, slowest {worst:.2f} s"
                    + (f"  -- NOT {folder}: {'; '.join(why)}" if why else ""))
                problems += [f"{rel}: {w}" for w in why]
    return problems


def is_package(path):
    return os.path.isfile(os.path.join(path, "problem.yaml"))


def check_packages(paths, jobs=4):
    """check() of each package, its problems and a summary line on standard
    output, the progress on standard error.  Exit status: 0 every package
    passes, 1 some submission or input fails, 3 a package could not be
    built or judged."""
    status = 0
    for pkg in paths:
        try:
            problems = check(pkg, log=lambda s: print(s, file=sys.stderr, flush=True), jobs=jobs)
        except JudgeError as e:
            print(f"{pkg}: judge error: {e}")
            status = 3
            continue
        for p in problems:
            print(f"{pkg}: {p}")
        print(f"{pkg}: {'ok' if not problems else f'{len(problems)} problems'}")
        if problems:
            status = max(status, 1)
    return status

