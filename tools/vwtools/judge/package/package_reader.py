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
from . import default_flags, dir_program, expected, interactive, package_files, problem_kind, programs
from ..run import html_report, report, text_table
from ..run.shown_text import escaped, name as shown_name
from .default_compare import same_tokens
from ..run.judging import JudgeError, Outcome, RunLimits, judge_one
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
    stated: float = 0     # a time limit problem.yaml states (2023-07-draft), else 0

    def limit(self, slowest):
        """The time limit for the slowest accepted test: multiplier times it,
        rounded up to whole seconds, at least 1 (or the one stated)."""
        return self.stated or float(max(1, math.ceil(self.multiplier * slowest)))


def _number(pkg, m, key, default, kind):
    """limits.KEY of problem.yaml as kind (int or float), above 0."""
    text = (m.get("limits") or {}).get(key, default)
    v = problem_yaml.number(text, kind, MAX_LIMIT)
    if v is None:
        raise JudgeError(f"problem.yaml: limits.{key} wants a number above 0 and below {MAX_LIMIT:g}"
                         f"{', a whole one' if kind is int else ''}, not {problem_yaml.shown(text)}")
    return v


def reading(pkg, m):
    draft = problem_kind.draft_limits(m)
    if draft:
        multiplier, margin, stated = draft
        lim = {"limits": {"ac_to_time_limit": multiplier, "time_limit_to_tle": margin, "time_limit": stated or 1,
                          "memory": (m.get("limits") or {}).get("memory", DEFAULT_MEMORY_MIB)}}
        return Reading(_number(pkg, lim, "memory", DEFAULT_MEMORY_MIB, int),
                       _number(pkg, lim, "ac_to_time_limit", 2.0, float),
                       _number(pkg, lim, "time_limit_to_tle", 1.5, float),
                       _number(pkg, lim, "time_limit", 1, float) if stated is not None else 0)
    return Reading(_number(pkg, m, "memory", DEFAULT_MEMORY_MIB, int),
                   _number(pkg, m, "time_multiplier", DEFAULT_MULTIPLIER, float),
                   _number(pkg, m, "time_safety_margin", DEFAULT_MARGIN, float))


def tests(pkg):
    """Every test, samples first, in name order (a test group's folder in
    its place), named group/name."""
    out = []
    for group in ("sample", "secret"):
        d = os.path.join(pkg, "data", group)
        if os.path.isdir(d):
            try:
                out += tests_in(d, group + "/", "package", nested=True)
            except TestSetError as e:
                raise JudgeError(str(e)) from None
    return out


def validate_inputs(pkg, work, bin_dir, notes=None):
    """Runs every input validator on every input; returns the problems found.
    A validator whose language is not installed is not run; notes, when
    given, hears of it (else it is a JudgeError)."""
    problems = []
    vdir = problem_kind.folder(pkg, "input_validators")
    hidden = _hidden(pkg, work, bin_dir)
    progs = []
    for n in _listdir(vdir):
        try:
            progs.append(programs.build_validator(bin_dir, os.path.join(vdir, n), work, hidden))
        except programs.Unjudged as e:
            if notes is None:
                raise JudgeError(f"{vdir}/{n}: cannot be built: {e}") from None
            notes.append(f"{os.path.relpath(vdir, pkg)}/{n}: not run: {e}")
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


_BUILT = {}


def compile_submission(src, work, bin_dir, mib=DEFAULT_MEMORY_MIB):
    """The submission src built by its language in the box: a
    programs.Runnable.  Raises programs.Unjudged (no installed language
    builds it) or programs.CompileFailed."""
    exe = os.path.join(work, _exe_name(src))
    if exe not in _BUILT:  # built once for every judging in the same folder
        if not os.path.exists(src):
            raise programs.Unjudged("no such file")
        _BUILT[exe] = programs.build_submission(bin_dir, src, work, exe, mib,
                                                _hidden(os.path.dirname(src), work, bin_dir))
    return _BUILT[exe]


def unbuilt_outcomes(test_list, failure):
    """The outcome on every test of a submission that did not compile: its
    first error line the reason (else the compiler's first message)."""
    first = next((line.strip() for line in failure.lines if "error" in line.lower()),
                 (failure.lines[1:] or failure.lines or [""])[0].strip())
    return {t.name: Outcome("CE", 0.0, 0.0, first) for t in test_list}


def make_checker(pkg, work, bin_dir):
    """The package's judgement of an output, for judge_one: its output
    validators with validator_flags when validation is custom, else the
    default comparison."""
    m = meta(pkg)
    if not problem_kind.custom(m, pkg):
        flags = problem_kind.flags(m)
        if not flags:
            return lambda test, out, feedback: same_tokens(out, test.answer)
        try:
            default_flags.parse(flags)
        except default_flags.FlagError as e:
            raise JudgeError(f"{pkg}/problem.yaml: {e}") from None

        def compare(test, out, feedback):
            ok, message = default_flags.compare(out, test.answer, flags)
            with open(os.path.join(feedback, "judgemessage.txt"), "w") as f:
                f.write(message)
            return ok
        return compare
    progs = output_validators(pkg, work, bin_dir)
    hidden = _hidden(pkg, work, bin_dir)
    flags = problem_kind.flags(m)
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


def output_validators(pkg, work, bin_dir):
    """The package's output validators, built."""
    d = problem_kind.folder(pkg, "output_validators")
    hidden = _hidden(pkg, work, bin_dir)
    try:
        return [programs.build_validator(bin_dir, os.path.join(d, n), work, hidden) for n in _listdir(d)]
    except programs.Unjudged as e:
        raise JudgeError(f"{d}: an output validator cannot be built: {e}") from None


def run_limits(seconds, mib, runnable=None):
    """How a submission runs: processor time, the memory limit as address
    space (but for a runtime that reserves more than it uses, as the
    verifier does) and the stack as large."""
    if runnable is None:
        return RunLimits(seconds, mib, True, stack_mib=mib)
    return RunLimits(seconds, mib, runnable.address_space, stack_mib=mib, shown=runnable.shown)


def judge_submissions(pkg, sources, seconds, mib, work, checker, bin_dir, jobs=4, progress=None, unbuilt=None,
                      runner=None):
    """{source: {test name: Outcome}} of each submission on every test of the
    package, run under run_limits(seconds, mib); see judge_cases for unbuilt
    and runner."""
    cases = [(s, t, 0) for s in sources for t in tests(pkg)]
    results = {s: {} for s in sources}
    for (s, name, _), o in judge_cases(cases, seconds, mib, work, checker, bin_dir, jobs, progress, unbuilt,
                                       runner).items():
        results[s][name] = o
    return results


def judge_cases(cases, seconds, mib, work, checker, bin_dir, jobs=4, progress=None, unbuilt=None, runner=None):
    """{(source, test name, reading): Outcome} of the cases (source, test,
    reading), each run under run_limits(seconds, mib) in a folder of its
    own; progress(source, test, outcome), when given, hears of each run as
    it ends.  A source that cannot be built is a JudgeError, or with the
    dict unbuilt given, its programs.Unjudged or CompileFailed there and its
    cases left out.  runner(command, test, limits, work), when given, runs
    one case in place of judge_one (an interactive problem's)."""
    sources = sorted({s for s, _, _ in cases})

    def build(s):
        try:
            return compile_submission(s, work, bin_dir, mib)
        except (programs.Unjudged, programs.CompileFailed) as e:
            if unbuilt is None:
                raise JudgeError(f"{s} does not compile: {e}") from None
            unbuilt[s] = e
            return None

    def one(case):
        s, t, n = case
        folder = os.path.join(work, "runs", _exe_name(s), t.name.replace("/", "-") + (f"-{n}" if n else ""))
        limits = run_limits(seconds, mib, built[s])
        if runner:
            o = runner(built[s].command, t, limits, folder)
        else:
            o = judge_one(bin_dir, built[s].command, t, limits, folder, checker)
        if progress:
            progress(s, t, o)
        return o

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        built = dict(zip(sources, pool.map(build, sources)))
        cases = [c for c in cases if built[c[0]] is not None]
        return {(s, t.name, n): o for (s, t, n), o in zip(cases, pool.map(one, cases))}


def at_limit(outcomes, seconds):
    """The outcomes read at a lower time limit: a run over it is TLE."""
    return {name: (dataclasses.replace(o, verdict="TLE", detail=f"over {seconds:g} s")
                   if o.time_s > seconds and o.verdict != "TLE" and not o.final else o)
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


def check(pkg, bin_dir, log=print, jobs=4, given=(), only_given=False):
    """Builds, validates and judges the package.  Returns the problems found
    and the report (report.render's runs, results, expectations, notes).
    given: (path, expected verdict or None) of solutions judged besides the
    package's submissions (in place of them with only_given: the accepted
    ones then run only to derive the time limit)."""
    readable(pkg)
    base = shown_name(os.path.basename(pkg))
    m = meta(pkg)
    refused = problem_kind.refusal(m)
    if refused:
        raise JudgeError(f"{pkg}: {refused}")
    r = reading(pkg, m)
    sub = os.path.join(pkg, "submissions")
    if not os.path.isdir(sub):
        raise JudgeError(f"{sub}: missing; a package is judged by its submissions")
    problems, notes = [], []
    with tempfile.TemporaryDirectory(prefix="package-check-") as work:
        problems += validate_inputs(pkg, work, bin_dir, notes)
        test_list = tests(pkg)
        log(f"{base}: {len(test_list)} inputs validated, {len(problems)} rejected")
        if problems:
            return problems, None  # judging on inputs outside the task would mean nothing
        if problem_kind.interactive(m):
            checker = None
            runner = interactive.runner(output_validators(pkg, work, bin_dir), problem_kind.flags(m), work, bin_dir,
                                        _hidden(pkg, work, bin_dir))
        else:
            checker, runner = make_checker(pkg, work, bin_dir), None
        folders = [f for f in _listdir(sub) if os.path.isdir(os.path.join(sub, f))]
        # The verifier judges the verdict folders alone.
        notes += [f"submissions/{f}/: not a verdict folder of the format; not judged" for f in folders
                  if f not in FOLDERS.values()]
        by_folder = {f: [os.path.join(sub, f, n) for n in _listdir(os.path.join(sub, f))]
                     for f in folders if f in FOLDERS.values()}
        unbuilt = {}
        accepted = by_folder.get("accepted", [])
        # The accepted ones first, under the cap, to derive the limit.
        results = judge_submissions(pkg, accepted, ACCEPTED_CAP, r.memory_mib, work, checker, bin_dir, jobs,
                                    unbuilt=unbuilt, runner=runner)
        if not [s for s in accepted if s not in unbuilt]:
            problems.append("submissions/accepted/: no accepted submission to derive the time limit from")
        worst = max((slowest(o) for o in results.values()), default=0.0)
        limit = r.limit(worst)
        margin = limit * r.margin
        log(f"{base}: slowest accepted test {worst:.2f} s; time limit {limit:g} s "
            f"({r.multiplier:g} x, rounded up), margin {margin:g} s, memory {r.memory_mib} MiB")
        if only_given:
            by_folder = {}
        wanted = dict(given)
        others = [s for f, srcs in by_folder.items() if f != "accepted" for s in srcs] + list(wanted)
        results.update(judge_submissions(pkg, others, margin, r.memory_mib, work, checker, bin_dir, jobs,
                                         unbuilt=unbuilt, runner=runner))
        runs, shown, expectations = [], {}, {}
        listed = [(f, s, os.path.relpath(s, pkg)) for f, srcs in by_folder.items() for s in srcs]
        listed += [(None, s, os.path.relpath(s)) for s in wanted]
        stems = [os.path.splitext(rel[len("submissions/"):] if f else os.path.basename(rel))[0] for f, _, rel in listed]
        for folder, s, rel in listed:
            if isinstance(unbuilt.get(s), programs.Unjudged):
                notes.append(f"{rel}: not judged: {unbuilt[s]}")
                log(f"{base}: {rel}: not judged: {unbuilt[s]}")
                continue
            outcomes = results[s] if s not in unbuilt else unbuilt_outcomes(test_list, unbuilt[s])
            if s in unbuilt:
                notes.append(f"{rel}: does not compile:\n  " + "\n  ".join(unbuilt[s].lines))
            want = expected.FOLDERS.get(folder) if folder else wanted[s]
            if folder == "accepted":
                why = reading_problems("AC", test_list, outcomes, ACCEPTED_CAP, ACCEPTED_CAP)
            elif folder:
                why = _folder_problems(folder, test_list, outcomes, limit, margin)
            else:
                why = reading_problems(want, test_list, outcomes, limit, margin) if want else []
            low = outcomes if folder == "accepted" else at_limit(outcomes, limit)
            # By its stem, or by its file name where two share a stem.
            whole = rel[len("submissions/"):] if folder else os.path.basename(rel)
            label = os.path.splitext(whole)[0]
            label = whole if stems.count(label) > 1 else label
            while label in shown:
                label += "'"
            runs.append((label, test_list))
            shown[label] = low
            expectations[label] = (want, "; ".join(why))
            log(f"{base}: {rel}: {verdict(test_list, low)}, slowest {slowest(outcomes):.2f} s"
                + (f"  -- NOT {folder or want}: {'; '.join(why)}" if why else ""))
            problems += [f"{rel}: {w}" for w in why]
    notes.insert(0, f"{base}: time limit {limit:g} s of processor time ({r.multiplier:g} x the "
                 f"slowest accepted test, {worst:.2f} s, rounded up; the others run to {margin:g} s), memory "
                 f"limit {r.memory_mib} MiB as address space (but for Java), stack as large; a verdict is that "
                 "of the first failing test (sample, then secret, by name).")
    bounds = {label: (limit, r.memory_mib) for label, _ in runs}
    return problems, (runs, shown, expectations, notes, bounds)


def is_package(path):
    return os.path.isfile(os.path.join(path, "problem.yaml"))


def _indented(message):
    """message escaped, its later lines indented."""
    return escaped(message).replace("\n", "\n  ")


def check_packages(paths, bin_dir, jobs=4, report_path=None, given=(), only_given=False, html_path=None):
    """check() of each package: its table of tests by submissions and its
    problems on standard output (and the tables as Markdown in report_path),
    the progress on standard error.  Exit status: 0 every package passes,
    1 some submission or input fails, 3 a package could not be built or
    judged or the report not written."""
    status, markdown, pages = 0, [], []
    for pkg in paths:
        # The path as given, escaped; a message's later lines indented, so
        # that no line of a package's text begins as a line of judge's.
        label = shown_name(pkg)
        try:
            problems, rep = check(pkg, bin_dir, log=lambda s: print(s, file=sys.stderr, flush=True), jobs=jobs,
                                  given=given, only_given=only_given)
        except JudgeError as e:
            print(f"{label}: judge error: {_indented(str(e))}")
            status = 3
            continue
        if rep:
            sys.stdout.write(report.render(*rep[:4], width=text_table.terminal_width(sys.stdout)))
            markdown.append(report.render(*rep[:4], markdown=True))
            pages.append(html_report.render(*rep, title=f"judge {os.path.basename(os.path.normpath(pkg))}"))
        for p in problems:
            print(f"{label}: {_indented(p)}")
        print(f"{label}: {'ok' if not problems else f'{len(problems)} problems'}")
        if problems:
            status = max(status, 1)
    for path, text in ((report_path, "\n".join(markdown)), (html_path, "\n".join(pages))):
        if not path:
            continue
        try:
            with open(path, "w") as f:
                f.write(text)
        except OSError as e:
            print(f"judge: error: cannot write {path}: {e.strerror}", file=sys.stderr)
            status = 3
    return status
