"""A problem package read and judged the way a judging system does it.

Uses nothing but the package: the input and output validators are built by
their own build scripts in a copy of their directory and run by their run
scripts; every input of data/ must make every input validator exit 42; the
submissions are compiled as judge compiles a C++ source and run on every
test under the limits of problem.yaml.
An output is judged by the output validators with validator_flags when
validation is custom, else by the format's default comparison (tokens,
case-insensitive, whitespace free).

The time limit follows the format: time_multiplier times the slowest test of
the slowest accepted submission, rounded up to whole seconds.  Each run goes
through judge's judge_one (run-limited: processor time, peak resident
memory, the output limit), with the package's validators judging the
output.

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
import sys
import tempfile

from .. import simple_yaml
from . import bounded, expected
from .default_compare import same_tokens
from .compile import CompileError, compile_cpp
from .judging import JudgeError, RunLimits, judge_one
from .testdir import TestSetError, tests_in

# The verdict folders of the format; a memory limit exceeded is a crash there.
FOLDERS = {"AC": "accepted", "WA": "wrong_answer", "TLE": "time_limit_exceeded",
           "RTE": "run_time_error", "MLE": "run_time_error"}
_RANK = {"AC": 0, "WA": 1, "TLE": 2, "MLE": 3, "RTE": 3}
# Bounds on the package's own programs: a build script, and one run of a
# validator on one test.
BUILD_TIMEOUT_S = 300
VALIDATOR_TIMEOUT_S = 60


def meta(pkg):
    try:
        with open(os.path.join(pkg, "problem.yaml"), encoding="utf-8") as f:
            m = simple_yaml.load(f.read())
    except (OSError, UnicodeDecodeError, simple_yaml.YamlError) as e:
        raise JudgeError(f"{pkg}/problem.yaml: {e}") from None
    if not isinstance(m, dict) or not isinstance(m.get("limits", {}), dict):
        raise JudgeError(f"{pkg}/problem.yaml: not a mapping with a mapping 'limits'")
    return m


def _number(pkg, m, key, default, kind):
    """limits.KEY of problem.yaml as kind (int or float), above 0."""
    text = m.get("limits", {}).get(key, default)
    try:
        v = kind(text)
    except (TypeError, ValueError):
        v = None
    if v is None or not 0 < v < 1e9:
        raise JudgeError(f"{pkg}/problem.yaml: limits.{key} wants a number above 0, not {text!r}")
    return v


def tests(pkg):
    """Every test, samples first, in name order, named group/name."""
    out = []
    for group in ("sample", "secret"):
        d = os.path.join(pkg, "data", group)
        if os.path.isdir(d):
            try:
                out += tests_in(d, group + "/", "package")
            except TestSetError as e:
                raise JudgeError(str(e)) from None
    return out


def build_program(src, work):
    """Copies the directory program `src` into `work`, runs its build script
    there and returns the path of its run script."""
    dst = os.path.join(work, os.path.basename(src))
    shutil.copytree(src, dst)
    if os.path.exists(os.path.join(dst, "build")):
        try:
            status, _, err = bounded.run(["./build"], BUILD_TIMEOUT_S, cwd=dst)
        except bounded.TimedOut:
            raise JudgeError(f"{src}/build: did not finish in {BUILD_TIMEOUT_S} s, killed") from None
        except OSError as e:
            raise JudgeError(f"{src}/build: cannot run: {e.strerror}") from None
        if status != 0:
            raise JudgeError(f"{src}: build failed (exit {status}): {err.decode(errors='replace').strip()[-400:]}")
    run = os.path.join(dst, "run")
    if not os.access(run, os.X_OK):
        raise JudgeError(f"{src}: no executable run script after the build")
    return run


def validate_inputs(pkg, work):
    """Runs every input validator on every input; returns the problems found."""
    problems = []
    vdir = os.path.join(pkg, "input_validators")
    runs = [build_program(os.path.join(vdir, n), work) for n in _listdir(vdir)]
    for t in tests(pkg):
        for run in runs:
            name = os.path.basename(os.path.dirname(run))
            status, _, err = _validator(run, [], t.input, f"input_validators/{name} on data/{t.name}.in")
            if status != 42:
                why = err.decode(errors="replace").strip().splitlines()
                problems.append(f"data/{t.name}.in: {name} exits {status}{': ' + why[0] if why else ''}")
    return problems


def _listdir(folder):
    try:
        return sorted(os.listdir(folder))
    except OSError as e:
        raise JudgeError(f"{folder}: {e.strerror}") from None


def _validator(run, args, stdin_path, what):
    """(status, out, err) of one bounded run of a package's run script."""
    try:
        return bounded.run([run] + args, VALIDATOR_TIMEOUT_S, input_path=stdin_path)
    except bounded.TimedOut:
        raise JudgeError(f"{what}: did not finish in {VALIDATOR_TIMEOUT_S} s, killed") from None
    except OSError as e:
        raise JudgeError(f"{what}: cannot run: {e.strerror}") from None


def _exe_name(src):
    """A name of its own for each submission file: its folder and file name."""
    return "sub-" + "-".join(os.path.normpath(src).split(os.sep)[-2:])


def compile_submission(src, work):
    name = os.path.basename(src)
    if not os.path.isfile(src) or not name.endswith((".cpp", ".cc", ".cxx")):
        raise JudgeError(f"{src}: only single-file C++ submissions are judged here")
    exe = os.path.join(work, _exe_name(src))
    try:
        compile_cpp("g++", [src], exe)
    except CompileError as e:
        raise JudgeError(f"{src} does not compile: {e}") from e
    return exe


def make_checker(pkg, work):
    """The package's judgement of an output, for judge_one: its output
    validators with validator_flags when validation is custom, else the
    default comparison."""
    m = meta(pkg)
    if not str(m.get("validation", "default")).startswith("custom"):
        return lambda test, out, feedback: same_tokens(out, test.answer)
    d = os.path.join(pkg, "output_validators")
    runs = [build_program(os.path.join(d, n), work) for n in _listdir(d)]
    flags = str(m.get("validator_flags", "")).split()

    def judge(test, out, feedback):
        for run in runs:
            status, _, err = _validator(run, [test.input, test.answer, feedback] + flags, out,
                                        f"output validator on data/{test.name}")
            if status == 43:
                return False
            if status != 42:
                raise JudgeError(f"data/{test.name}: output validator exits {status}: "
                                 f"{err.decode(errors='replace').strip()[:300]}")
        return True
    return judge


def judge_submissions(pkg, sources, seconds, mib, work, checker, bin_dir, jobs=4):
    """{source: (verdict, slowest seconds, {test: verdict})} for each
    submission on every test of the package, under the given limits."""
    limits = RunLimits(seconds, mib, False)
    cases = [(s, t) for s in sources for t in tests(pkg)]
    results = {s: ["AC", 0.0, {}] for s in sources}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        exes = dict(zip(sources, pool.map(lambda s: compile_submission(s, work), sources)))
        runs = pool.map(lambda c: judge_one(bin_dir, [exes[c[0]]], c[1], limits,
                                            os.path.join(work, "runs", _exe_name(c[0]),
                                                         c[1].name.replace("/", "-")), checker), cases)
        for (s, t), o in zip(cases, runs):
            r = results[s]
            r[2][t.name] = o.verdict
            r[1] = max(r[1], o.time_s)
            if _RANK[o.verdict] > _RANK[r[0]]:
                r[0] = o.verdict
    return {s: tuple(r) for s, r in results.items()}


def derived_limit(multiplier, slowest):
    """The format's time limit: multiplier times the slowest accepted test,
    rounded up to whole seconds."""
    return float(max(1, math.ceil(multiplier * slowest)))


def _folder_problems(folder, verdicts):
    """Why the per-test verdicts of a submission do not fit its folder."""
    want = expected.FOLDERS.get(folder)
    if want is None or folder == "memory_limit_exceeded":
        return [f"{folder} is not a verdict folder of the format"]
    # The format has no folder for MLE: it is a crash there.
    seen = [("RTE" if v == "MLE" else v) for v in verdicts.values()]
    why = expected.unmet(want, seen)
    return [why] if why else []


def check(pkg, bin_dir, log=print, jobs=4):
    """Builds, validates and judges the package; returns the problems found."""
    m = meta(pkg)
    mib = _number(pkg, m, "memory", 2048, int)
    multiplier = _number(pkg, m, "time_multiplier", 5, float)
    sub = os.path.join(pkg, "submissions")
    if not os.path.isdir(sub):
        raise JudgeError(f"{sub}: missing; a package is judged by its submissions")
    problems = []
    with tempfile.TemporaryDirectory(prefix="package-check-") as work:
        problems += validate_inputs(pkg, work)
        log(f"{os.path.basename(pkg)}: {len(tests(pkg))} inputs validated, {len(problems)} rejected")
        if problems:
            return problems  # judging on inputs outside the task would mean nothing
        checker = make_checker(pkg, work)
        by_folder = {f: [os.path.join(sub, f, n) for n in _listdir(os.path.join(sub, f))]
                     for f in _listdir(sub) if os.path.isdir(os.path.join(sub, f))}
        accepted = by_folder.get("accepted", [])
        # The accepted ones first, under a generous cap, to derive the limit.
        first = judge_submissions(pkg, accepted, 60.0, mib, work, checker, bin_dir, jobs)
        slowest = max((r[1] for r in first.values()), default=0.0)
        seconds = derived_limit(multiplier, slowest)
        log(f"{os.path.basename(pkg)}: slowest accepted test {slowest:.2f} s; time limit "
            f"{seconds:g} s ({multiplier:g} x, rounded up), memory {mib} MiB")
        for folder, srcs in by_folder.items():
            # The accepted ones ran within the limit already: it is at least their slowest time.
            res = first if folder == "accepted" else \
                judge_submissions(pkg, srcs, seconds, mib, work, checker, bin_dir, jobs)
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


def check_packages(paths, bin_dir, jobs=4):
    """check() of each package, its problems and a summary line on standard
    output, the progress on standard error.  Exit status: 0 every package
    passes, 1 some submission or input fails, 3 a package could not be
    built or judged."""
    status = 0
    for pkg in paths:
        try:
            problems = check(pkg, bin_dir, log=lambda s: print(s, file=sys.stderr, flush=True), jobs=jobs)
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

