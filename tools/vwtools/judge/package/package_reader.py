"""A problem package read and judged the way the format's reference verifier
(problemtools' verifyproblem, which Kattis uses) does it.

Uses nothing but the package, and only when it holds regular files and
folders by the format's names (package_files, checked before anything of it
is read, built or run; problem.yaml's values checked for type and range
before use): the input and output validators are built by
their own build scripts in a copy of their directory and run by their run
scripts, each in run-limited's box as a submission runs (dir_program); every input of data/ must make every input validator exit 42; the
submissions are compiled as judge compiles a C++ source and run on every
test, samples first, then secret, each group in name order.
An output is judged by the output validators with validator_flags when
validation is custom, else by the format's default comparison (tokens,
case-insensitive, whitespace free).

The limits as the verifier sets them: the memory limit of problem.yaml
(1024 MiB if none) as the address-space limit, the stack as large, and
processor time (user plus system).  The accepted submissions run first,
under ACCEPTED_CAP; the slowest test of the slowest of them times
time_multiplier (5 if none), rounded up to whole seconds (at least 1),
is the time limit, and time_safety_margin (2 if none) times that the
margin.  Every other submission runs under the margin and is read at both:
a run over the limit is TLE there.  A submission's verdict is that of its
first failing test.  check(pkg) confirms that each submission gets its
folder's verdict at the limit, the same at the margin (the verifier warns
of a verdict that moves with the limit), and the same over all tests
(expected.unmet).  Each run goes through judge's judge_one (run-limited),
with the package's validators judging the output.

judge TESTS, with TESTS a package, runs check_packages.
"""

import concurrent.futures
import dataclasses
import math
import os
import sys
import tempfile

from ... import problem_yaml
from . import dir_program, expected, package_files
from ..run import report
from ..run.shown_text import escaped, name as shown_name
from .default_compare import same_tokens
from ..run.compile import CompileError, compile_cpp
from ..run.judging import JudgeError, RunLimits, judge_one
from .testdir import TestSetError, tests_in

# The verdict folders of the format; it has no folder for MLE (under an
# address-space limit too much memory shows as a crash).
FOLDERS = {"AC": "accepted", "WA": "wrong_answer", "TLE": "time_limit_exceeded",
           "RTE": "run_time_error", "MLE": "run_time_error"}
# The verifier's defaults for what problem.yaml leaves out.
DEFAULT_MEMORY_MIB, DEFAULT_MULTIPLIER, DEFAULT_MARGIN = 1024, 5.0, 2.0
# What an accepted submission may take per test before the limit is known.
ACCEPTED_CAP = 300.0
# Bounds on the package's own programs: a build script, and one run of a
# validator on one test.
BUILD_TIMEOUT_S, VALIDATOR_TIMEOUT_S = dir_program.BUILD_TIMEOUT_S, dir_program.VALIDATOR_TIMEOUT_S
# Every limit of problem.yaml is below this (MiB, or a factor).
MAX_LIMIT = 1e6


def readable(pkg):
    """Refuses, before anything of it is read, a package that holds more
    than regular files and folders by the format's names (package_files)."""
    problems = package_files.refused(pkg)
    if problems:
        raise JudgeError(f"the package holds what a package may not: {package_files.summary(problems)}")


def meta(pkg):
    try:
        m = problem_yaml.read(pkg, "problem.yaml")
    except problem_yaml.ProblemYamlError as e:
        raise JudgeError(str(e)) from None
    if not isinstance(m.get("limits") or {}, dict):
        raise JudgeError("problem.yaml: not a mapping with a mapping 'limits'")
    for key in ("validation", "validator_flags"):
        if not isinstance(m.get(key, ""), str):
            raise JudgeError(f"problem.yaml: {key} is {problem_yaml.shown(m[key])}, not a string")
    return m


@dataclasses.dataclass(frozen=True)
class Reading:
    """The limits of problem.yaml as the verifier reads them."""
    memory_mib: int
    multiplier: float
    margin: float

    def limit(self, slowest):
        """The time limit for the slowest accepted test: multiplier times it,
        rounded up to whole seconds, at least 1."""
        return float(max(1, math.ceil(self.multiplier * slowest)))


def _number(pkg, m, key, default, kind):
    """limits.KEY of problem.yaml as kind (int or float), above 0."""
    text = (m.get("limits") or {}).get(key, default)
    v = problem_yaml.number(text, kind, MAX_LIMIT)
    if v is None:
        raise JudgeError(f"problem.yaml: limits.{key} wants a number above 0 and below {MAX_LIMIT:g}"
                         f"{', a whole one' if kind is int else ''}, not {problem_yaml.shown(text)}")
    return v


def reading(pkg, m):
    return Reading(_number(pkg, m, "memory", DEFAULT_MEMORY_MIB, int),
                   _number(pkg, m, "time_multiplier", DEFAULT_MULTIPLIER, float),
                   _number(pkg, m, "time_safety_margin", DEFAULT_MARGIN, float))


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


def validate_inputs(pkg, work, bin_dir):
    """Runs every input validator on every input; returns the problems found."""
    problems = []
    vdir = os.path.join(pkg, "input_validators")
    hidden = _hidden(pkg, work, bin_dir)
    progs = [dir_program.build(bin_dir, os.path.join(vdir, n), work, hidden) for n in _listdir(vdir)]
    for t in tests(pkg):
        for prog in progs:
            status, why = dir_program.run(bin_dir, prog, [], t.input, work,
                                          f"input_validators/{prog.name} on data/{t.name}.in", hidden=hidden)
            if status != 42:
                first = why.splitlines()[:1]
                problems.append(f"data/{t.name}.in: {prog.name} {_ended(status)}{': ' + first[0] if first else ''}")
    return problems


def _ended(status):
    return f"exits {status}" if status is not None else "was killed"


def _hidden(pkg, work, bin_dir):
    """What a package's program must not see, should the box show it."""
    return [pkg, work, bin_dir, os.getcwd()]


def _listdir(folder):
    try:
        return sorted(os.listdir(folder))
    except OSError as e:
        raise JudgeError(f"{folder}: {e.strerror}") from None


def _exe_name(src):
    """A name of its own for each submission file: its folder and file name."""
    return "sub-" + "-".join(os.path.normpath(src).split(os.sep)[-2:])


def compile_submission(src, work, bin_dir):
    name = os.path.basename(src)
    if not os.path.isfile(src) or not name.endswith((".cpp", ".cc", ".cxx")):
        raise JudgeError(f"{src}: only single-file C++ submissions are judged here")
    exe = os.path.join(work, _exe_name(src))
    if os.path.isfile(exe):  # compiled by an earlier judging in the same folder
        return exe
    try:
        compile_cpp("g++", [src], exe, bin_dir=bin_dir, hidden=_hidden(os.path.dirname(src), work, bin_dir))
    except CompileError as e:
        raise JudgeError(f"{src} does not compile: {e}") from e
    return exe


def make_checker(pkg, work, bin_dir):
    """The package's judgement of an output, for judge_one: its output
    validators with validator_flags when validation is custom, else the
    default comparison."""
    m = meta(pkg)
    if not str(m.get("validation", "default")).startswith("custom"):
        return lambda test, out, feedback: same_tokens(out, test.answer)
    d = os.path.join(pkg, "output_validators")
    hidden = _hidden(pkg, work, bin_dir)
    progs = [dir_program.build(bin_dir, os.path.join(d, n), work, hidden) for n in _listdir(d)]
    flags = str(m.get("validator_flags", "")).split()
    args = [dir_program.INPUT, dir_program.ANSWER, dir_program.FEEDBACK] + flags

    def judge(test, out, feedback):
        for prog in progs:
            status, why = dir_program.run(bin_dir, prog, args, out, work, f"output validator on data/{test.name}",
                                          test, feedback, hidden)
            if status == 43:
                return False
            if status != 42:
                raise JudgeError(f"data/{test.name}: output validator {_ended(status)}: {why}")
        return True
    return judge


def run_limits(seconds, mib):
    """How a submission runs: processor time, the memory limit as address
    space and the stack as large."""
    return RunLimits(seconds, mib, True, stack_mib=mib)


def judge_submissions(pkg, sources, seconds, mib, work, checker, bin_dir, jobs=4, progress=None):
    """{source: {test name: Outcome}} of each submission on every test of the
    package, run under run_limits(seconds, mib)."""
    cases = [(s, t, 0) for s in sources for t in tests(pkg)]
    results = {s: {} for s in sources}
    for (s, name, _), o in judge_cases(cases, seconds, mib, work, checker, bin_dir, jobs, progress).items():
        results[s][name] = o
    return results


def judge_cases(cases, seconds, mib, work, checker, bin_dir, jobs=4, progress=None):
    """{(source, test name, reading): Outcome} of the cases (source, test,
    reading), each run under run_limits(seconds, mib) in a folder of its
    own; progress(source, test, outcome), when given, hears of each run as
    it ends."""
    limits = run_limits(seconds, mib)
    sources = sorted({s for s, _, _ in cases})

    def one(case):
        s, t, n = case
        o = judge_one(bin_dir, [exes[s]], t, limits,
                      os.path.join(work, "runs", _exe_name(s), t.name.replace("/", "-") + (f"-{n}" if n else "")),
                      checker)
        if progress:
            progress(s, t, o)
        return o

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        exes = dict(zip(sources, pool.map(lambda s: compile_submission(s, work, bin_dir), sources)))
        return {(s, t.name, n): o for (s, t, n), o in zip(cases, pool.map(one, cases))}


def at_limit(outcomes, seconds):
    """The outcomes read at a lower time limit: a run over it is TLE."""
    return {name: (dataclasses.replace(o, verdict="TLE", detail=f"over {seconds:g} s")
                   if o.time_s > seconds and o.verdict != "TLE" else o)
            for name, o in outcomes.items()}


def verdict(test_list, outcomes):
    """The verdict of the first failing test, in test order."""
    return expected.first_failure([outcomes[t.name].verdict for t in test_list])


def slowest(outcomes):
    return max((o.time_s for o in outcomes.values()), default=0.0)


def reading_problems(want, test_list, outcomes, limit, margin):
    """Why outcomes (run under the margin) do not give want under every
    reading: at the limit, at the margin, over all tests."""
    low = at_limit(outcomes, limit)
    why = expected.unmet(want, [low[t.name].verdict for t in test_list])
    problems = [why] if why else []
    first, high = verdict(test_list, low), verdict(test_list, outcomes)
    if first != high:
        problems.append(f"its verdict moves with the time limit: {first} at {limit:g} s, "
                        f"{high} at {margin:g} s")
    return problems


def _folder_problems(folder, test_list, outcomes, limit, margin):
    want = expected.FOLDERS.get(folder)
    if want is None or folder == "memory_limit_exceeded":
        return [f"{folder} is not a verdict folder of the format"]
    return reading_problems(want, test_list, outcomes, limit, margin)


def check(pkg, bin_dir, log=print, jobs=4):
    """Builds, validates and judges the package.  Returns the problems found
    and the report (report.render's runs, results, expectations, notes)."""
    readable(pkg)
    base = shown_name(os.path.basename(pkg))
    r = reading(pkg, meta(pkg))
    sub = os.path.join(pkg, "submissions")
    if not os.path.isdir(sub):
        raise JudgeError(f"{sub}: missing; a package is judged by its submissions")
    problems = []
    with tempfile.TemporaryDirectory(prefix="package-check-") as work:
        problems += validate_inputs(pkg, work, bin_dir)
        test_list = tests(pkg)
        log(f"{base}: {len(test_list)} inputs validated, {len(problems)} rejected")
        if problems:
            return problems, None  # judging on inputs outside the task would mean nothing
        checker = make_checker(pkg, work, bin_dir)
        by_folder = {f: [os.path.join(sub, f, n) for n in _listdir(os.path.join(sub, f))]
                     for f in _listdir(sub) if os.path.isdir(os.path.join(sub, f))}
        accepted = by_folder.get("accepted", [])
        if not accepted:
            problems.append("submissions/accepted/: no accepted submission to derive the time limit from")
        # The accepted ones first, under the cap, to derive the limit.
        results = judge_submissions(pkg, accepted, ACCEPTED_CAP, r.memory_mib, work, checker, bin_dir, jobs)
        worst = max((slowest(o) for o in results.values()), default=0.0)
        limit = r.limit(worst)
        margin = limit * r.margin
        log(f"{base}: slowest accepted test {worst:.2f} s; time limit {limit:g} s "
            f"({r.multiplier:g} x, rounded up), margin {margin:g} s, memory {r.memory_mib} MiB")
        others = [s for f, srcs in by_folder.items() if f != "accepted" for s in srcs]
        results.update(judge_submissions(pkg, others, margin, r.memory_mib, work, checker, bin_dir, jobs))
        runs, shown, expectations = [], {}, {}
        for folder, srcs in by_folder.items():
            for s in srcs:
                rel = os.path.relpath(s, pkg)
                outcomes = results[s]
                why = (reading_problems("AC", test_list, outcomes, ACCEPTED_CAP, ACCEPTED_CAP)
                       if folder == "accepted" else _folder_problems(folder, test_list, outcomes, limit, margin))
                low = outcomes if folder == "accepted" else at_limit(outcomes, limit)
                label = os.path.splitext(rel[len("submissions/"):])[0]
                runs.append((label, test_list))
                shown[label] = low
                expectations[label] = (expected.FOLDERS.get(folder), "; ".join(why))
                log(f"{base}: {rel}: {verdict(test_list, low)}, slowest {slowest(outcomes):.2f} s"
                    + (f"  -- NOT {folder}: {'; '.join(why)}" if why else ""))
                problems += [f"{rel}: {w}" for w in why]
    notes = [f"{base}: time limit {limit:g} s of processor time ({r.multiplier:g} x the "
             f"slowest accepted test, {worst:.2f} s, rounded up; the others run to {margin:g} s), memory "
             f"limit {r.memory_mib} MiB as address space, stack as large; a verdict is that of the first "
             "failing test (sample, then secret, by name)."]
    return problems, (runs, shown, expectations, notes)


def is_package(path):
    return os.path.isfile(os.path.join(path, "problem.yaml"))


def _indented(message):
    """message escaped, its later lines indented."""
    return escaped(message).replace("\n", "\n  ")


def check_packages(paths, bin_dir, jobs=4, report_path=None):
    """check() of each package: its table of tests by submissions and its
    problems on standard output (and the tables as Markdown in report_path),
    the progress on standard error.  Exit status: 0 every package passes,
    1 some submission or input fails, 3 a package could not be built or
    judged or the report not written."""
    status, markdown = 0, []
    for pkg in paths:
        # The path as given, escaped; a message's later lines indented, so
        # that no line of a package's text begins as a line of judge's.
        label = shown_name(pkg)
        try:
            problems, rep = check(pkg, bin_dir, log=lambda s: print(s, file=sys.stderr, flush=True), jobs=jobs)
        except JudgeError as e:
            print(f"{label}: judge error: {_indented(str(e))}")
            status = 3
            continue
        if rep:
            sys.stdout.write(report.render(*rep))
            markdown.append(report.render(*rep, markdown=True))
        for p in problems:
            print(f"{label}: {_indented(p)}")
        print(f"{label}: {'ok' if not problems else f'{len(problems)} problems'}")
        if problems:
            status = max(status, 1)
    if report_path:
        try:
            with open(report_path, "w") as f:
                f.write("\n".join(markdown))
        except OSError as e:
            print(f"judge: error: cannot write {report_path}: {e.strerror}", file=sys.stderr)
            status = 3
    return status
