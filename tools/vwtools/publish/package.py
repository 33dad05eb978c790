"""Problem packages of the two tasks in the package format's version legacy
(the superset of legacy-icpc that the format's verifier reads; the content
keeps within legacy-icpc).

write(...) turns a test set that make-tests built (the rows its build
returns, the files in its folder) into two package directories,
versionwalks/ (the query task) and tworings/ (shuffle_split's task), each
with a .zip of it beside; make-tests --package DIR calls it:

  problem.yaml          name, uuid, source, license, limits, validation
  .timelimit            the time limit in seconds, for DOMjudge
  problem_statement/    problem.en.tex (and the samples' version trees), and
                        problem.pdf rendered from it where LuaLaTeX is at
                        hand (DOMjudge shows only a ready statement)
  data/sample/          the statement's samples; data/secret/ every other
                        test, with a .desc saying how it was made and what it
                        aims at (a sample is not repeated there)
  input_validators/     validate --strict, as a directory program (build, run)
  output_validators/    check, the same way (two rings only)
  submissions/          the bundled programs and wrong solutions, each in
                        the folder of the verdict it got when judged here

The query task keeps the format's default token comparison: each query has
one right answer, so comparing tokens is exact, and every judge has that
comparison built in.  Two rings has many right answers for one input, so it
uses check with its mode as validator_flags.

Every file is written with LF line ends and no byte-order mark; the zip is
deterministic (sorted entries, fixed times and modes) and holds the
package's files at its root, as DOMjudge and Kattis import it.  Limits come
from limits.py; time_multiplier and .timelimit come from one figure of the
accepted submissions' times, the median of several runs (time_limit.py),
so that a judge that derives its limit from its own runs of the accepted
submissions lands on the limit .timelimit states.  The uuid is derived
from the package's name, so a rebuild writes the same bytes (the PDF too,
statement_pdf.py).
"""

import os
import re
import shutil
import stat
import tempfile
import threading
import uuid
import zipfile

from .. import files, problem_yaml
from ..cli import FOUND, USAGE, ToolError
from .. import problems
from ..judge.package import package_reader
from ..proc import QUERY_PROGRAMS, run
from . import cms_task, polygon_package, shipment, statement_pdf, statements, time_limit, version_tree

QUERY_NAME, SPLIT_NAME = problems.of_task("query").name, problems.of_task("split").name
FORMAT_VERSION = "legacy"
# The namespace of the packages' uuids (uuid5 of it and the package's name).
UUID_NAMESPACE = uuid.uuid5(uuid.NAMESPACE_URL, "version-walks:problem-packages")
# The second sample of the query task, beside the walkthrough in samples/.
SECOND_SAMPLE = "forks.in"
LICENSE, RIGHTS_OWNER = "cc by-sa", "the Version walks developers"
SOURCE = "Version walks reference package"

# What each family of gen aims at, for the tests' .desc files.
TARGETS = {f.name: f.target for f in problems.load(QUERY_NAME).families.values() if f.target}

# The package's time limit in seconds, where DOMjudge reads it.
TIME_LIMIT_FILE = ".timelimit"
NO_PDF = ("no lualatex, so no statement PDF (problem.pdf), which DOMjudge, CMS and Polygon's readers show "
          "teams; install LuaLaTeX (Debian: apt-get install texlive-luatex texlive-latex-recommended lmodern), "
          "or give --no-statement-pdf to write the packages without it")
# The other systems' layouts, in folders of the package folder.
CMS, POLYGON = "cms", "polygon"

MLE_NOTE = (" (made to run out of memory: this format and DOMjudge have no memory-limit verdict, and an "
            "overrun of the address-space limit is a run error)")

# make-wrong's folders and the verdict each solution is made to get.
FROM_FOLDER = {"wrong_answer": "WA", "time_limit_exceeded": "TLE", "run_time_error": "RTE",
               "memory_limit_exceeded": "MLE", "accepted": "AC"}

_NOTE = re.compile(r"^(.*?)(?: \((.*)\))?$")


class PackageError(ToolError):
    pass


def _write(path, data, executable=False):
    files.mkdirs(os.path.dirname(path))
    files.write(path, data.encode("utf-8") if isinstance(data, str) else data)
    os.chmod(path, 0o755 if executable else 0o644)


def _copy(src, dst):
    try:
        data = open(src, "rb").read()
    except OSError as e:
        raise PackageError(f"cannot read {src}: {e.strerror}") from None
    _write(dst, data)


def _rows(rows, kind):
    """(number, how, note) of the tests of one kind; rows are (name, kind,
    how) as make-tests lists them, how with an optional note in brackets."""
    out = [(os.path.basename(name),) + _NOTE.match(how).groups() for name, k, how in rows if k == kind]
    if not out:
        raise PackageError(f"the test set holds no {kind} test")
    return out


def _header(path, count):
    with open(path, "rb") as f:
        return f.read(256).split()[:count]


def query_desc(how, note, path):
    """The .desc of a query test: family, seed, sizes, what it aims at."""
    n, q = (int(t) for t in _header(path, 2))
    words = how.split()
    if words[0] == "gen":
        family, seed = words[1], words[2]
        lines = [f"family: {family}", f"seed: {seed}", f"made by: {how}"]
    elif words[0] == "added":
        family = "added"
        lines = ["family: added", f"made by: the setter, {how}"]
    else:
        family = "sample"
        lines = [f"family: {family}", f"made by: copy of {how}"]
    if family not in TARGETS:
        raise PackageError(f"no description of what the family {family} aims at; add its target to "
                           f"{problems.load(QUERY_NAME).path('problem.toml')}")
    lines.append(f"sizes: n = {n}, q = {q}")
    lines.append(f"targets: {TARGETS[family]}")
    if note:
        lines.append(f"note: {note}")
    return "\n".join(lines) + "\n"


def split_desc(how, note, path):
    """The .desc of a split test: its sizes and, from its values, what it aims at."""
    nums = [int(t) for t in open(path, "rb").read().split()]
    n, values = nums[0], nums[3:]
    counts = {}
    for v in values:
        counts[v] = counts.get(v, 0) + 1
    most = max(counts.values(), default=0)
    targets = []
    if n < 5:
        targets.append("too few numbers for two rings: -1")
    elif most == 1:
        targets.append("every split is right: the output format and the ring sizes")
    else:
        targets.append("equal values: a ring check that forgets a neighbour, the closing one "
                       "included, accepts a wrong split")
    if any(v in (-2**31, 2**31 - 1) for v in values):
        targets.append("the 32-bit extremes: values read, compared or printed in a narrower type")
    if n >= 100000:
        targets.append("a large array: a search or check slower than linear per attempt")
    lines = ["family: split", f"made by: make-tests, {how}",
             f"sizes: n = {n}, " + (f"all {n} values distinct" if most <= 1 else
                                    f"{len(counts)} distinct values, the most frequent {most} times"),
             f"targets: {'; '.join(targets)}"]
    if note:
        lines.append(f"note: {note}")
    return "\n".join(lines) + "\n"


def build_script(program):
    """The build script of a directory program: its one source file (C++14
    or later) compiled static, so that it runs where it was not built (a
    judge that builds in one root and runs in another); where the static C++
    library is missing, a dynamic build with a line saying so."""
    return ("#!/bin/sh\n"
            "# Builds the program from its one source file (C++14 or later), static where the\n"
            "# static C++ library is installed, so that it runs outside the root it was built in.\n"
            "set -e\n"
            f"if ! g++ -O2 -std=gnu++14 -static -o {program} {program}.cpp 2> static.log; then\n"
            f"  echo \"build: cannot link {program} static (no static C++ library?); built dynamic\" >&2\n"
            "  cat static.log >&2\n"
            f"  g++ -O2 -std=gnu++14 -o {program} {program}.cpp\n"
            "fi\n")


def _scripts(dst, program, source, run_line):
    """A directory program: its source, a build script and a run script."""
    _copy(source, os.path.join(dst, program + ".cpp"))
    _write(os.path.join(dst, "build"), build_script(program), executable=True)
    _write(os.path.join(dst, "run"), "#!/bin/sh\n" + run_line, executable=True)


def _input_validator(pkg, validators, mode):
    _scripts(os.path.join(pkg, "input_validators", "validate"), "validate",
             os.path.join(validators, "validate.cpp"),
             f"# The input on standard input: exit 42 if it is a valid {mode} test laid out as the\n"
             "# tests are (one space between numbers, LF line ends), 43 if not.\n"
             f"\"$(dirname \"$0\")/validate\" --strict {mode}\n"
             "case $? in 0) exit 42 ;; 1) exit 43 ;; *) exit 1 ;; esac\n")


def _output_validator(pkg, uploads, problem):
    """check as the output validator, the copy made for the problem's task
    (its upload file for testlib systems): it judges that task whether or
    not the reader passes validator_flags."""
    _scripts(os.path.join(pkg, "output_validators", "check"), "check", os.path.join(uploads, problem, "check.cpp"),
             "# check INPUT ANSWER FEEDBACK_DIR [MODE] < OUTPUT: 42 accepted, 43 wrong answer.\n"
             "exec \"$(dirname \"$0\")/check\" \"$@\"\n")


def _data(pkg, tests, rows, sub, samples, desc):
    """The tests of rows: the samples in data/sample/, the others in
    data/secret/ with their .desc."""
    for number, how, note in rows:
        src = os.path.join(tests, sub, number)
        group = "sample" if number in samples else "secret"
        for ext in (".in", ".ans"):
            _copy(src + ext, os.path.join(pkg, "data", group, number + ext))
        if group == "secret":
            _write(os.path.join(pkg, "data", "secret", number + ".desc"), desc(how, note, src + ".in"))


def _yaml(name, lim, multiplier, validation, flags=None):
    meta = {"problem_format_version": FORMAT_VERSION, "name": name,
            "uuid": str(uuid.uuid5(UUID_NAMESPACE, name)), "source": SOURCE,
            "license": LICENSE, "rights_owner": RIGHTS_OWNER,
            "limits": {"time_multiplier": round(multiplier, 1), "memory": lim.memory_mib},
            "validation": validation}
    if flags:
        meta["validator_flags"] = flags
    return problem_yaml.dump(meta)


def _fresh(pkg):
    """An empty package directory (check_inputs made sure an old one is a package)."""
    try:
        if os.path.exists(pkg):
            shutil.rmtree(pkg)
        os.makedirs(pkg)
    except OSError as e:
        raise PackageError(f"cannot make {pkg} anew: {e.strerror}") from None


class _Progress:
    """progress(source, test, outcome) for judging: one line per run ended,
    "submission N of M (name), test: verdict (time)"; .log the log itself."""

    def __init__(self, tag, order, log, what=""):
        self.tag, self.order, self.log, self.what = tag, order, log, what
        self.lock = threading.Lock()

    def __call__(self, src, test, o):
        name = os.path.basename(src)
        with self.lock:
            self.log(f"{self.tag}: submission {self.order.index(name) + 1} of {len(self.order)} ({name}), "
                     f"{test.name}: {o.shown_verdict()} ({o.time_s:.2f} s"
                     f"{f', wall {o.wall_s:.2f} s' if o.by_wall else ''}{f', on run {o.reruns + 1}' if o.reruns else ''})"
                     f"{self.what}")


def _judge(pkg, staging, names, seconds, mib, runner, work, checker, progress):
    """{name: {test: Outcome}} of the named files of staging on every test,
    run as the package reader runs them."""
    res = _readings(pkg, staging, [(n, t, 0) for n in names for t in package_reader.tests(pkg)], seconds, mib,
                    runner, work, checker, progress)
    out = {n: {} for n in names}
    for (n, t, _), o in res.items():
        out[n][t] = o
    return out


def _readings(pkg, staging, cases, seconds, mib, runner, work, checker, progress):
    """{(name, test name, reading): Outcome} of cases (name, test, reading);
    a run that the wall-clock guard stopped early is run again alone
    (judge_one) before it counts."""
    bin_dir, jobs = runner
    try:
        got = package_reader.judge_cases([(os.path.join(staging, n), t, r) for n, t, r in cases], seconds,
                                         mib, work, checker, bin_dir, jobs, progress)
    except package_reader.JudgeError as e:
        raise PackageError(f"{os.path.basename(pkg)}: {e}") from None
    return {(os.path.basename(s), t, r): o for (s, t, r), o in got.items()}


def _first_failure(test_list, outcomes):
    t = next((t for t in test_list if outcomes[t.name].verdict != "AC"), None)
    return f"{outcomes[t.name].verdict} on {t.name}" if t else "AC"


def _accepted_failures(tag, lim, results, test_list):
    failed = [f"{n}: {_first_failure(test_list, o)}" for n, o in sorted(results.items())
              if package_reader.verdict(test_list, o) != "AC"]
    if failed:
        raise PackageError(f"{tag}: accepted submissions fail under the package's limits ({lim.time_s:g} s, "
                           f"{lim.memory_mib} MiB of address space and stack): {'; '.join(failed)}", FOUND)


def _time_limit(pkg, staging, meant, results, test_list, lim, runner, work, checker, log, order):
    """The package's (multiplier, limit, margin) from READINGS timings of the
    accepted submissions (the first in results, the others of their slowest
    tests here), as time_limit.py derives them."""
    tag = os.path.basename(pkg)
    by_name = {t.name: t for t in test_list}
    cases = [(n, by_name[t], r) for r in range(1, time_limit.READINGS) for n in meant
             for t in time_limit.rerun_tests(results[n])]
    again = _readings(pkg, staging, cases, lim.time_s, lim.memory_mib, runner, work, checker,
                      _Progress(tag, order, log, ", a timing rerun"))
    failed = [f"{n}: {o.verdict} on {t} in timing run {q + 1}" for (n, t, q), o in sorted(again.items())
              if o.verdict != "AC"]
    if failed:
        raise PackageError(f"{tag}: accepted submissions fail under the package's limits ({lim.time_s:g} s, "
                           f"{lim.memory_mib} MiB) when run again: {'; '.join(failed)}", FOUND)
    maxima = [max(package_reader.slowest(o) for o in results.values())]
    maxima += [max(o.time_s for (_, _, q), o in again.items() if q == r) for r in range(1, time_limit.READINGS)]
    fig, low, high = time_limit.figure(maxima)
    mult = time_limit.multiplier(lim.time_s, fig)
    reading = package_reader.Reading(lim.memory_mib, mult, package_reader.DEFAULT_MARGIN)
    limit = reading.limit(fig)
    log(f"{tag}: slowest accepted test in {len(maxima)} runs: {', '.join(f'{m:.2f}' for m in maxima)} s, "
        f"median {fig:.2f} s (spread {high - low:.2f} s); time_multiplier {mult:.1f}, so the time limit is "
        f"{limit:g} s (.timelimit) and the margin {limit * reading.margin:g} s (stated {lim.time_s:g} s)")
    return mult, limit, limit * reading.margin


def _slow_enough(pkg, staging, slow, lim, margin, runner, work, checker, log, order):
    """{name: reason} of the too-slow candidates slow ({name: first failing
    test}) that do not run out WIDE times the margin on every reading."""
    tag = os.path.basename(pkg)
    cap = time_limit.WIDE * margin
    cases = [(n, t, r) for n, t in slow.items() for r in range(1, time_limit.READINGS + 1)]
    res = _readings(pkg, staging, cases, cap, lim.memory_mib, runner, work, checker,
                    _Progress(tag, order, log, f", a reading at {cap:g} s"))
    out = {}
    for n, t in slow.items():
        times = [res[(n, t.name, r)].time_s for r in range(1, time_limit.READINGS + 1)]
        if not time_limit.too_slow(times, margin):
            out[n] = (f"TLE on {t.name}, but not slow by {time_limit.WIDE:g} x the margin on every reading "
                      f"({', '.join(f'{x:.2f}' for x in times)} s against {cap:g} s)")
    return out


def _submit(pkg, candidates, lim, log, runner, set_samples):
    """Judges each candidate (file name, source, expected verdict or None)
    on the package's data as a judge reading the package does, and files it
    under the folder of its verdict.  The ones meant to pass run first,
    under the stated limits (memory as address space); one that fails is an
    error of the package.  Their timings give time_multiplier and the time
    limit (time_limit.py), and with it the margin under which the others
    run.  A wrong solution goes in only with one verdict under every reading
    (at the limit, at the margin, at its first failing test and over all
    tests), a too-slow one only if it is too slow by a wide factor on every
    run of its first failing test; one that the tests do not catch, whose
    verdict moves, or that gets another verdict than the one it is made to
    get (a too-slow one that runs out of memory first), is left out with a
    message.  Returns the multiplier, the time limit and, for each test of
    the set (data/secret, and the samples named in set_samples) that catches
    a wrong solution, the solutions it catches with their verdicts there;
    then the ones filed ({name: (folder, verdict made for)}) and the ones
    left out ({name: why}).  One made to run out of memory (MLE) goes into
    run_time_error/ when it crashes so: the format has no memory verdict, and
    under its address-space limit an overrun is a failed allocation."""
    tag = os.path.basename(pkg)
    staging = os.path.join(pkg, "submissions", "candidates")
    os.makedirs(staging)
    expected = {}
    for name, src, want in candidates:
        _copy(src, os.path.join(staging, name))
        expected[name] = want
    meant = sorted(n for n, w in expected.items() if w in (None, "AC"))
    order = meant + sorted(set(expected) - set(meant))
    test_list = package_reader.tests(pkg)
    left_out = {}
    with tempfile.TemporaryDirectory(prefix="package-judge-") as work:
        try:
            checker = package_reader.make_checker(pkg, work, runner[0])
        except package_reader.JudgeError as e:
            raise PackageError(f"{tag}: {e}") from None
        say = _Progress(tag, order, log)
        results = _judge(pkg, staging, meant, lim.time_s, lim.memory_mib, runner, work, checker, say)
        _accepted_failures(tag, lim, results, test_list)
        mult, limit, margin = _time_limit(pkg, staging, meant, results, test_list, lim, runner, work, checker,
                                          log, order)
        results.update(_judge(pkg, staging, order[len(meant):], margin, lim.memory_mib, runner, work, checker,
                              say))
        slow = {}
        for name in order[len(meant):]:
            low = package_reader.at_limit(results[name], limit)
            verdict = package_reader.verdict(test_list, low)
            first = next((t for t in test_list if low[t.name].verdict != "AC"), None)
            if verdict == "TLE" == expected[name] and results[name][first.name].verdict == "TLE":
                slow[name] = first
        if slow:
            left_out = _slow_enough(pkg, staging, slow, lim, margin, runner, work, checker, log, order)
    caught, filed, dropped = {}, {}, {}
    for name, outcomes in sorted(results.items()):
        want = expected[name]
        if want in (None, "AC"):
            verdict = "AC"
        else:
            low = package_reader.at_limit(outcomes, limit)
            verdict = package_reader.verdict(test_list, low)
            why = package_reader.reading_problems(verdict, test_list, outcomes, limit, margin)
            first = _first_failure(test_list, low)
            if verdict == "AC":
                why = f"AC, though it should get {want}: these tests miss it"
            elif why:
                why = f"{first}, but {'; '.join(why)}: no one verdict"
            elif verdict != want and not (want == "MLE" and verdict == "RTE"):
                why = (f"{first}, though it is made to get {want} (a too-slow one that runs out of memory "
                       "first, or a fault other than meant)")
            else:
                why = left_out.get(name)
            if why:
                log(f"{tag}: {name}: {why}; left out")
                os.unlink(os.path.join(staging, name))
                dropped[name] = why
                continue
            for test, o in low.items():
                group, number = test.split("/")
                if o.verdict != "AC" and (group == "secret" or number in set_samples):
                    caught.setdefault(number, []).append(f"{os.path.splitext(name)[0]} ({o.verdict})")
        folder = package_reader.FOLDERS[verdict]
        os.makedirs(os.path.join(pkg, "submissions", folder), exist_ok=True)
        os.replace(os.path.join(staging, name), os.path.join(pkg, "submissions", folder, name))
        filed[name] = (folder, want or "AC")
        log(f"{tag}: {name}: {verdict} -> submissions/{folder}/" + (MLE_NOTE if want == "MLE" else ""))
    os.rmdir(staging)
    return mult, limit, caught, filed, dropped


def zip_package(pkg):
    """Writes pkg.zip beside the directory, the package's files at its root
(as judging systems import it): sorted entries, fixed times."""
    base = os.path.basename(os.path.normpath(pkg))
    path = os.path.join(os.path.dirname(os.path.normpath(pkg)), base + ".zip")
    paths = []
    for d, dirs, names in os.walk(pkg):
        paths += [os.path.join(d, n) for n in names]
    try:
        with zipfile.ZipFile(path, "w") as z:
            for full in sorted(paths, key=lambda f: os.path.relpath(f, pkg).replace(os.sep, "/")):
                rel = os.path.relpath(full, pkg).replace(os.sep, "/")
                info = zipfile.ZipInfo(rel, date_time=(1980, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                info.create_system = 3
                mode = 0o755 if os.stat(full).st_mode & stat.S_IXUSR else 0o644
                info.external_attr = (stat.S_IFREG | mode) << 16
                z.writestr(info, open(full, "rb").read(), compresslevel=9)
    except OSError as e:
        raise PackageError(f"cannot write {path}: {e.strerror}") from None
    return path


def wrong_solutions(wrong_dir: str) -> list[tuple[str, str, str, str]]:
    """(file name, path, task, expected verdict) of every solution that
    make-wrong wrote into wrong_dir: <folder of its expected verdict>/NAME.cpp,
    NAME starting with its program's name."""
    expect = FROM_FOLDER
    out = []
    try:
        folders = sorted(os.listdir(wrong_dir))
    except OSError as e:
        raise PackageError(f"--wrong: cannot read {wrong_dir}: {e.strerror}", USAGE) from None
    for folder in folders:
        if folder not in expect:
            continue
        for name in sorted(os.listdir(os.path.join(wrong_dir, folder))):
            program = name.split("-")[0]
            if not name.endswith(".cpp") or program not in QUERY_PROGRAMS + ("shuffle_split",):
                raise PackageError(f"{wrong_dir}/{folder}/{name}: not PROGRAM-NAME.cpp", USAGE)
            out.append((name, os.path.join(wrong_dir, folder, name),
                        "split" if program == "shuffle_split" else "query", expect[folder]))
    if not out:
        raise PackageError(f"{wrong_dir} holds no solutions in verdict folders; run make-wrong first",
                           USAGE)
    return out


def uploads_dir(validators):
    """The build's testlib/ (the upload files for testlib systems), beside validators/."""
    return os.path.join(os.path.dirname(os.path.normpath(validators)), "testlib")


def check_inputs(out, bin_dir, bundles, validators, wrong_dir=None, statement=True):
    """Before any work: every source the packages need is there, run-limited
    in bin_dir, LuaLaTeX unless statement is False, and out holds no
    directory of a package's name that is not a package of its layout.
    Returns the wrong solutions."""
    if not os.access(os.path.join(bin_dir, "run-limited"), os.X_OK):
        raise PackageError(f"{bin_dir}/run-limited is missing; build first", USAGE)
    uploads = uploads_dir(validators)
    for d, names in ((bundles, QUERY_PROGRAMS + ("shuffle_split",)), (validators, ("validate", "check")),
                     (os.path.join(uploads, QUERY_NAME), ("check", "validate", "gen")),
                     (os.path.join(uploads, SPLIT_NAME), ("check", "validate", "gen"))):
        for p in names:
            if not os.path.isfile(os.path.join(d, p + ".cpp")):
                raise PackageError(f"{d}/{p}.cpp is missing; build first", USAGE)
    if statement and statement_pdf.renderer() is None:
        raise PackageError(NO_PDF, USAGE)
    for name in (QUERY_NAME, SPLIT_NAME):
        for pkg, marker in ((os.path.join(out, name), "problem.yaml"), (os.path.join(out, CMS, name), "task.yaml"),
                            (os.path.join(out, POLYGON, name), "problem.xml")):
            if os.path.exists(pkg) and not os.path.isfile(os.path.join(pkg, marker)):
                raise PackageError(f"{pkg} exists and holds no {marker}; not overwriting it", USAGE)
    return wrong_solutions(wrong_dir) if wrong_dir else []


def write(test_dir, rows, out, bin_dir, bundles, validators, samples_dir, wrong_dir=None, log=print, jobs=4,
          statement=True):
    """Writes out/versionwalks/, out/tworings/ and their zips from the test
    set in test_dir, whose tests rows lists as (name, kind, how), judging
    the submissions with run-limited of bin_dir; then the same two problems
    in CMS's layout (out/cms/NAME/) and in Polygon's (out/polygon/NAME/ and
    its zip).  samples_dir holds the statement's samples (the second one of
    the query task).  `bundles` and `validators` hold the one-file sources
    (<name>.cpp) of the programs and of validate and check (the build's
    bundles/ and validators/, with testlib/ beside them); wrong_dir, when
    given, holds the wrong and the right-looking solutions as make-wrong
    writes them.  jobs: tests judged at once.  statement False: no
    problem.pdf (where LuaLaTeX is missing).  Returns the package
    directories and, for each test of test_dir (by its name there) that
    catches a wrong solution, those it catches."""
    wrong = check_inputs(out, bin_dir, bundles, validators, wrong_dir, statement)
    if not statement:
        log("--no-statement-pdf: the packages get no problem.pdf, so DOMjudge shows teams no statement and "
            "CMS's italy_yaml loader refuses the task (unless imported without statements)")
    uploads = uploads_dir(validators)
    query, split = (_query_package(os.path.join(out, QUERY_NAME), test_dir, _rows(rows, "query"), bundles,
                                   validators, uploads, [w for w in wrong if w[2] == "query"], log,
                                   (bin_dir, jobs), samples_dir, statement),
                    _split_package(os.path.join(out, SPLIT_NAME), test_dir, _rows(rows, "split"), bundles,
                                   validators, uploads, [w for w in wrong if w[2] == "split"], log,
                                   (bin_dir, jobs), statement))
    made = [query[0], split[0]]
    for pkg in made:
        zip_package(pkg)
    for ship in (query[2], split[2]):
        try:
            made.append(cms_task.write(ship, os.path.join(out, CMS, ship.name), log))
        except cms_task.CmsError as e:
            raise PackageError(str(e)) from None
        made.append(polygon_package.write(ship, os.path.join(out, POLYGON, ship.name)))
        zip_package(made[-1])
        for n, why in ship.left_out:
            log(f"{ship.name}: {n} is in none of its packages ({why}); their notes say so")
    caught = dict(query[1])
    caught.update({"split/" + test: names for test, names in split[1].items()})
    return made, caught


def _finish(pkg, title, lim, validation, flags, cands, log, runner, set_samples, statement, hows, uploads):
    """The statement's PDF, problem.yaml, the judged submissions and
    .timelimit; problem.yaml is written before judging with a provisional
    multiplier and again once the accepted times are known, with the
    solutions left out in its notes.  Returns the package, the tests that
    catch wrong solutions and the package's Shipment."""
    if statement:
        why = statement_pdf.render(pkg)
        if why:
            raise PackageError(f"{os.path.basename(pkg)}: problem_statement/problem.pdf: {why}")
    _write(os.path.join(pkg, "problem.yaml"), _yaml(title, lim, 5.0, validation, flags))
    mult, limit, caught, filed, dropped = _submit(pkg, cands, lim, log, runner, set_samples)
    name = os.path.basename(pkg)
    ship = shipment.from_package(pkg, name, title, lim, limit, uploads, hows, filed, dropped, cands[0][0])
    moved = [os.path.basename(x.path) for x in ship.solutions if x.made_for == "MLE"]
    notes = shipment.notes(ship, f"In run_time_error/, made to run out of memory (this format and DOMjudge have "
                                 f"no memory-limit verdict): {', '.join(moved)}." if moved else "")[1:]
    _write(os.path.join(pkg, "problem.yaml"), "".join(f"# {n}\n" for n in notes)
           + _yaml(title, lim, mult, validation, flags))
    _write(os.path.join(pkg, TIME_LIMIT_FILE), f"{limit:g}\n")
    return pkg, caught, ship


def _hows(rows, samples):
    """{test: how it was made} for shipment: a sample as sample/NN."""
    return {("sample/" if n in samples else "") + n: how for n, how, _ in rows}


def _second_sample(pkg, samples_dir, bin_dir):
    """data/sample/02 from samples/forks.in: its answer by brute, and the
    same from every query program."""
    src = os.path.join(samples_dir, SECOND_SAMPLE)
    try:
        data = open(src, "rb").read()
    except OSError as e:
        raise PackageError(f"cannot read the second sample {src}: {e.strerror}") from None
    outs = {p: run([os.path.join(bin_dir, p)], data, timeout=60) for p in ("brute",) + QUERY_PROGRAMS}
    bad = [f"{p} ({r.why()})" for p, r in outs.items() if not r.ok]
    if bad or len({r.out for r in outs.values()}) != 1:
        raise PackageError(f"{src}: the programs do not agree on its answer: "
                           f"{', '.join(bad) or 'their outputs differ'}")
    base = os.path.join(pkg, "data", "sample", "02")
    _write(base + ".in", data)
    _write(base + ".ans", outs["brute"].out)
    return base


def _query_package(pkg, tests, rows, bundles, validators, uploads, wrong, log, runner, samples_dir, statement):
    _fresh(pkg)
    _data(pkg, tests, rows, "", {rows[0][0]}, query_desc)
    picture = os.path.join(pkg, "problem_statement", "version_tree{}.pdf")
    for i, sample in enumerate((os.path.join(pkg, "data", "sample", rows[0][0]),
                                _second_sample(pkg, samples_dir, runner[0]))):
        _write(picture.format("_2" if i else ""),
               version_tree.draw(open(sample + ".in").read(), open(sample + ".ans").read().split()))
    _write(os.path.join(pkg, "problem_statement", "problem.en.tex"), statements.query())
    _input_validator(pkg, validators, "query")
    cands = [(p + ".cpp", os.path.join(bundles, p + ".cpp"), None) for p in QUERY_PROGRAMS]
    cands += [(n, s, v) for n, s, _, v in wrong]
    hows = _hows(rows, {rows[0][0]})
    hows["sample/02"] = f"samples/{SECOND_SAMPLE} (a log whose version tree forks)"
    return _finish(pkg, problems.load(QUERY_NAME).title, problems.limits("query"), "default", None, cands, log,
                   runner, {rows[0][0]}, statement, hows, uploads)


def _split_package(pkg, tests, rows, bundles, validators, uploads, wrong, log, runner, statement):
    _fresh(pkg)
    samples = {r[0] for r in rows[:2]}
    _data(pkg, tests, rows, "split", samples, split_desc)
    _write(os.path.join(pkg, "problem_statement", "problem.en.tex"), statements.split())
    _input_validator(pkg, validators, "split")
    _output_validator(pkg, uploads, SPLIT_NAME)
    cands = [("shuffle_split.cpp", os.path.join(bundles, "shuffle_split.cpp"), None)]
    cands += [(n, s, v) for n, s, _, v in wrong]
    return _finish(pkg, problems.load(SPLIT_NAME).title, problems.limits("split"), "custom", "split", cands, log,
                   runner, samples, statement, _hows(rows, samples), uploads)
