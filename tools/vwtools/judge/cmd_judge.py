"""judge: runs solutions on a test set under time and memory limits and gives
each test a verdict (AC, WA, TLE, MLE, RTE), checked by check."""

import argparse
import concurrent.futures
import os
import shlex
import shutil
import sys
import tempfile

from .. import cli, proc, problem_yaml, problems, wall_reruns
from ..make.solutions import task_of_label
from .package import dir_program, expected, package_files, package_reader, programs, testdir
from .run import bounded, box_run, html_report, keep, report, stopping, text_table
from .run.compile import (COMPILE_ADDRESS_SPACE_MIB, COMPILE_FILE_MIB, COMPILE_PROCESSES,
                          COMPILE_SCRATCH_MIB, COMPILE_TIMEOUT_S, CXX_FLAGS, CompileError,
                          compile_cpp)
from .run.judging import GUARD_MARGIN_S, OUTPUT_LIMIT_MIB, JudgeError, RunLimits, judge_one

JUDGE_ERROR = 3

EPILOG = f"""\
SOLUTION is a program built in --bin (by name, e.g. treap_walk), the path of
any executable, or a C++ source (.cpp), compiled first with
  g++ {' '.join(CXX_FLAGS)}
(the compiler from --cxx); a source that does not compile gets the verdict
CE, its compiler's first lines in the report, and the others are judged.
SOLUTION=VERDICT marks it as expected to get VERDICT, in any judging
system's name for it, in any case: AC (OK, CORRECT, ACCEPTED), WA
(WRONG-ANSWER), TLE (TIMELIMIT), RTE (RUN-ERROR), MLE, CE; another name is a
usage error.  A solution in a folder accepted/, wrong_answer/,
time_limit_exceeded/, memory_limit_exceeded/ or run_time_error/ is expected
to get that one.

A solution's verdict is that of its first failing test, in the order of the
table (query tests, then split tests, each by name; in a package sample,
then secret): AC when every test passes.  That is the rule of judging
systems, which stop at the first failure.  An expectation is met when that
verdict is the expected one and the verdicts over all tests agree: AC every
test AC; WA some test WA and none TLE, MLE or RTE; TLE some TLE and no RTE;
MLE some MLE and no RTE; RTE some RTE.

A solution runs on the tests of its task: query tests (NN.in) for the query
programs, split tests (split/NN.in) for shuffle_split; the task follows from
the name (shuffle_split* is split; treap_walk*, sets_walk*, block_sweep* are
query), else from --task: a name that tells neither is a usage error
without --task, as in stress.

The report: a table of tests by solutions, a summary per solution, and each
failed solution's first reason (its first failing test and why: check's
message, the signal, the compiler's first error), laid out within the
terminal's width (100 columns where standard output is no terminal);
--report writes the same as Markdown, --html as one self-contained HTML page
(each cell its verdict in colour with time and memory against the limits,
its reason on hover; nothing loaded from elsewhere).

The box: each test runs through run-limited in new mount, PID, network,
IPC and UTS namespaces, and a user namespace where the machine gives one,
in a session of its own, as an unprivileged user (the caller, or a uid of
the run's own when judge runs as root): a read-only root holding only the
system folders (/usr, /bin, /lib...) and a copy of the program; an empty
scratch folder /tmp, its working folder, a little larger than the memory
limit; the test fed to standard input and output and error drained through
pipes (the solution never holds the test's file or judge's); nothing else
open; no network; no way to the test folder, the answers, --bin or other
runs, none of their paths in /proc.  Every process
of the run is killed when the solution ends, when a limit ends it, and when
judge is stopped (SIGINT or SIGTERM: every run ended, the temporary folders
removed, exit 130 or 143).  Where the machine gives no user namespaces,
judge as root boxes the runs without one; as an ordinary user it cannot box
them and stops with a judge error rather than run them unboxed, unless
--unboxed-i-trust-this-code says to (the limits still hold, time and memory
count every process of the run's session; the solution sees the caller's
files and can signal the caller's processes).

Processes: creating one is refused (fork, vfork and clone without
CLONE_THREAD fail with EPERM; threads are allowed), as most judges do;
--processes N allows N processes and threads at a time; 16 threads
otherwise.  Hidden memory is refused at its source: 64 descriptors at a
time, socket buffers at their default sizes, no SysV message queues,
semaphores, memfd_create or memfd_secret; SysV shared memory is bounded by
the memory limit (root) or refused.

Limits: time is processor time (user plus system) of every process of the
run together; the run ends when it reaches the limit (TLE), and a
wall-clock guard of twice the limit plus one second ends one that waits;
judge itself kills a run-limited that outlives the guard by {GUARD_MARGIN_S} s.
A run that a guard ends before its processor time reaches the limit may
have been kept from a processor by a busy machine: it is run again, alone
(no other run of this judge beside it), up to {wall_reruns.RERUNS} times, and the verdict
is that of the last run, shown as "on run N".  One that the guard stops
every time is "TLE by wall clock", its wall-clock time shown beside its
processor time.  Memory is the larger of the peak resident memory of any one
process, the peak of the sum over the run's processes and its scratch
files (sampled every 5 ms; files mapped counted once) and, where judge runs
as root, the peak of a memory cgroup of the run's own, which enforces it
(the kernel ends the run a little past the limit: MLE); elsewhere the run
ends at the first sample over the limit, each process under an
address-space limit of the memory limit plus a stack per thread.
--address-space also sets RLIMIT_AS to the memory limit, as some judges do
(an allocation that fails there usually shows as RTE).  The stack limit is the memory limit unless
--stack says otherwise, whatever the caller's shell has.  Output (or
standard error) of {OUTPUT_LIMIT_MIB} MiB or more is RTE "output limit", whatever
the solution does about SIGXFSZ; a signal the solution raises itself
(SIGXCPU, SIGXFSZ...) before any limit is RTE with the signal named.
Defaults: the limits stated for each task, query {problems.limits('query').time_s:g} s and {problems.limits('query').memory_mib} MiB, split
{problems.limits('split').time_s:g} s and {problems.limits('split').memory_mib} MiB.

Compiling: a source is compiled in the same box, unprivileged, seeing the
system folders (the compiler, its headers and libraries) and a private
scratch folder holding a copy of the source under its own file name, and
nothing of the caller's: no test, answer, other solution or working folder
(an #include or .incbin of one fails as a missing file).  The compiler's
messages name the source by its file name.  Bounded: --compile-timeout
seconds of processor and of wall-clock time, {COMPILE_ADDRESS_SPACE_MIB} MiB of address space per
process (an #include of /dev/zero ends as a compile error), {COMPILE_FILE_MIB} MiB per file
written (object, temporary files, executable: a 1 GiB initialised array is
a compile error), a scratch folder of {COMPILE_SCRATCH_MIB} MiB (TMPDIR), {COMPILE_PROCESSES} processes.  The
compiler (--cxx) must be in the system folders.  Where the machine gives no
user namespaces, the compiler runs unboxed with the same bounds in a
private folder, as the user run-limited runs an unboxed program as, and
sees what that user may read.

What a solution, the compiler or a package's script writes to standard
error is shown (on the terminal and in the report) with every control
character but newline and tab as \\xNN, and NEL, the Unicode line and
paragraph separators and the format characters (the bidirectional marks) as
\\xNN or \\uNNNN, so that it cannot pass for one of judge's own lines, not
even to a reader that splits lines as Unicode does.  --keep DIR must be the
caller's own folder, writable by nobody else (so not /tmp itself: a folder
below it); each solution's and each run's folder there is 0700, and a boxed
run sees none of it.

TESTS may also be a problem package (a directory with problem.yaml, as
make-tests --package writes or any setter brings): judge then reads it as
the format's reference verifier (problemtools' verifyproblem) does, using
nothing but the package, every program in the box.  problem.yaml as the
format defaults it (no problem_format_version: legacy; 2023-07-draft's
type, output_validator/ and time_multipliers read too); a scoring,
multi-pass or submit-answer problem is refused at once with the reason.
Validators and submissions are programs: a folder with build and run
scripts (validators only) is built and run by them; a single file, or a
folder without them, by its language, told by the file endings (the
language with the most files, then its priority; a .py file is Python 2
when its first line names python2): C, C++, Java, Python, JavaScript,
Pascal and the others of the format whose compiler or interpreter is
installed in the system folders (which alone the box shows).  A submission
whose language is missing is a line saying so and is not judged; one that
does not compile is CE.  judge builds the input and output validators,
validates every input (exit 42), and judges every submission of the
verdict folders (accepted/, wrong_answer/, time_limit_exceeded/,
run_time_error/; other folders are named, not judged, as the verifier
ignores them): the memory limit of problem.yaml (1024 MiB if none) as
address space (not for Java and Node.js, whose runtimes reserve more), the
stack as large; the accepted ones first (up to
{package_reader.ACCEPTED_CAP:g} s a test), whose slowest test times time_multiplier (5 if none),
rounded up to whole seconds, gives the time limit; the others run up to
time_safety_margin (2 if none) times that and are read at both.  Every
submission must get the verdict of its folder at the limit, at the margin
and over all tests.  Outputs are judged by the package's output validator
or the format's default comparison, under its validator_flags
(case_sensitive, space_change_sensitive, float_tolerance E,
float_relative_tolerance E, float_absolute_tolerance E).  An interactive problem (validation:
custom interactive) runs the output validator and the submission each in
a box of its own, connected through pipes, the submission's time counted;
a validator that rejects before the submission ends gives WA, else the
submission's own end (TLE, MLE, RTE), else the validator's verdict; a run
the wall-clock guard stopped early is run again alone, both programs anew,
as any run is.
SOLUTION... given with a package are judged as its other submissions are
(at the margin, read at the limit), expected to get their =VERDICT or
their folder's; --only-given judges them alone (the accepted submissions
still run, unshown, for the time limit).  A package may come from anyone:
its build scripts and validators run in the box as solutions do
(unprivileged, seeing the system folders and a scratch copy of their own
folder and of the test's files, every process they leave ended with them);
a build script may take {package_reader.BUILD_TIMEOUT_S} s, a validator {package_reader.VALIDATOR_TIMEOUT_S} s on one test, each with {dir_program.ADDRESS_SPACE_MIB} MiB of address
space per process, {dir_program.FILE_MIB} MiB per file, {dir_program.PROCESSES} processes; a submission compiles in
{COMPILE_TIMEOUT_S} s.  A build that leaves anything but files and folders (a symbolic
link, say) is a judge error.
Before anything of it is read, built or run, the package is walked without
following a link: it must hold regular files and folders only, each named
by the format's rule (letters, digits, '.', '_', '-', 2 to 255, a letter or
digit at each end; .timelimit at the root besides), each file at most
{package_files.MAX_FILE_BYTES >> 20} MiB, at most {package_files.MAX_ENTRIES} entries; a symbolic link, FIFO, device or socket,
or a name outside the rule, is a judge error naming it, and every name judge
prints is escaped (newlines too).  problem.yaml is read only as a regular
file in UTF-8, without YAML anchors or aliases, up to {problem_yaml.MAX_BYTES // 1024} KiB, nested at most
{problem_yaml.MAX_DEPTH} deep, no number longer than {problem_yaml.MAX_NUMBER_CHARS} characters, its limits finite numbers
above 0 and below {package_reader.MAX_LIMIT:g}, validation and validator_flags strings; any
other file is a judge error.  The table, --report and --html as for a
folder; no -t, -m, --address-space, --task, --keep, --processes, --stack or
--compile-timeout then.

Exit status: 0 every expectation met (or none given), 1 some expectation not
met, 2 usage error, 3 judge error (a missing file, a test that could not be
run, check or a validator failing, a package that cannot be read), never a
verdict; 130 or 143 stopped by SIGINT or SIGTERM.

Examples:
  judge -j 4 --report verdicts.md tests treap_walk=AC sets_walk \\
      wrong_answer/my_walk.cpp
  judge -j 4 --html report.html mypackage my_solution.py=OK
"""


class UsageError(Exception):
    pass


def parse_args():
    p = argparse.ArgumentParser(prog="judge", usage="%(prog)s [options] TESTS [SOLUTION...]",
                                description="Runs solutions on a test set under time and memory limits; each "
                                "test gets a verdict (AC, WA, TLE, MLE, RTE), outputs judged by check.",
                                epilog=EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("tests", metavar="TESTS",
                   help="test folder as make-tests writes it, or a problem package directory")
    p.add_argument("solutions", metavar="SOLUTION", nargs="*",
                   help="program, executable or .cpp, [=VERDICT] (none for a package)")
    p.add_argument("-t", "--time-limit", type=float, metavar="S",
                   help="processor seconds per test (default: the task's stated limit)")
    p.add_argument("-m", "--memory-limit", type=float, metavar="MIB",
                   help="peak memory per test in MiB, summed over its processes (default: the task's stated limit)")
    p.add_argument("--address-space", action="store_true",
                   help="also enforce the memory limit as an address-space limit (RLIMIT_AS)")
    p.add_argument("-j", "--jobs", type=int, default=1, metavar="N", help="tests run at once (default 1)")
    p.add_argument("--task", choices=("query", "split"), help="task of solutions whose name does not tell")
    p.add_argument("--report", metavar="FILE", help="also write the report as Markdown to FILE")
    p.add_argument("--html", metavar="FILE",
                   help="also write the report as one self-contained HTML page to FILE (verdicts in colour, "
                        "reasons on hover)")
    p.add_argument("--bin", metavar="DIR",
                   help="folder of check, run-limited and the built programs (default: this tool's "
                        "folder, else build/release/bin beside the source tree)")
    p.add_argument("--cxx", default="g++", metavar="CMD", help="C++ compiler for .cpp solutions (default g++)")
    p.add_argument("--processes", type=int, default=1, metavar="N",
                   help="processes and threads a solution may have at a time (default 1: creating a "
                        "process is refused, threads are allowed)")
    p.add_argument("--unboxed-i-trust-this-code", dest="trust_unboxed", action="store_true",
                   help="where run-limited cannot box a run (an ordinary user on a machine without user "
                        "namespaces), run the solutions unboxed anyway, with the caller's files, processes "
                        "and network")
    p.add_argument("--stack", type=float, metavar="MIB",
                   help="stack limit in MiB (default: the memory limit)")
    p.add_argument("--compile-timeout", type=float, default=COMPILE_TIMEOUT_S, metavar="S",
                   help=f"seconds a compilation may take (default {COMPILE_TIMEOUT_S})")
    p.add_argument("--only-given", action="store_true",
                   help="with a package and SOLUTIONs: judge only the given solutions (the package's accepted "
                        "submissions still run, to derive the time limit)")
    p.add_argument("--keep", metavar="DIR",
                   help="keep every output and stderr under DIR/SOLUTION/TEST (default: removed); "
                        "refused while another judge uses DIR, or when DIR is not the caller's alone")
    return p, p.parse_args()


def find_bin(given, here):
    try:
        return proc.find_bin(given, here, ["check", "run-limited"])
    except proc.ToolError as e:
        raise UsageError(str(e)) from None


class Solution:
    def __init__(self, spec, bin_dir):
        self.spec = spec
        path, want, unknown = expected.split_spec(spec) if not os.path.exists(spec) else (spec, None, None)
        if unknown:
            raise UsageError(f"{spec}: {unknown} is not a verdict name (AC/OK/CORRECT/ACCEPTED, WA/WRONG-ANSWER, "
                             "TLE/TIMELIMIT, RTE/RUN-ERROR, MLE, CE; any case)")
        self.path = path
        self.expected = want or (expected.from_folder(path) if os.sep in path else None)
        self.source = path.endswith(".cpp")
        base = os.path.basename(path)
        self.label = base[:-4] if self.source else base
        if os.sep not in path and not self.source and os.path.isfile(os.path.join(bin_dir, path)):
            self.command = [os.path.join(bin_dir, path)]
        elif os.path.isfile(path) and (self.source or os.access(path, os.X_OK)):
            self.command = [os.path.realpath(path)]
        else:
            raise UsageError(f"{path}: no such program in {bin_dir}, executable or .cpp source")
        self.task = None
        self.compile_error = None  # the compiler's first lines, when it fails

    def compile(self, cxx, folder, timeout, bin_dir, hidden):
        """Builds the executable in a folder of this solution's own, the
        compiler in run-limited's box; a failure is kept as compile_error."""
        folder = os.path.join(folder, self.label)
        os.makedirs(folder)
        exe = os.path.join(folder, "solution")
        try:
            compile_cpp(cxx, [self.command[0]], exe, timeout=timeout, bin_dir=bin_dir, hidden=hidden)
        except CompileError as e:
            self.compile_error = str(e).splitlines()[:20]
            print(f"judge: {self.path} does not compile: {e}", file=sys.stderr)
        self.command = [exe]


def package_solutions(specs):
    """(path, expected verdict or None) of each SOLUTION given with a package."""
    out = []
    for spec in specs:
        path, want, unknown = expected.split_spec(spec) if not os.path.exists(spec) else (spec, None, None)
        if unknown:
            raise UsageError(f"{spec}: {unknown} is not a verdict name")
        if not os.path.exists(path):
            raise UsageError(f"{path}: no such file or folder")
        out.append((os.path.abspath(path), want or expected.from_folder(path)))
    return out


def task_of(label, given):
    found = task_of_label(label, given, ())
    if found is None:
        raise UsageError(f"{label}: its name does not tell its task (query or split); give --task")
    return found


def main(here):
    """The command; here is the folder of its entry point (bin/ or tools/judge/)."""
    return stopping.run_stoppable("judge", _main, here)


def _main(here):
    parser, args = parse_args()
    package = package_reader.is_package(args.tests)
    why = None
    if args.only_given and not (package and args.solutions):
        why = "--only-given wants a package and at least one SOLUTION"
    elif not package and not args.solutions:
        why = "give at least one SOLUTION, or a problem package as TESTS"
    elif package and args.jobs < 1:
        why = f"-j wants a number above 0, not {args.jobs}"
    elif package and (args.time_limit or args.memory_limit or args.address_space or args.task):
        why = "a package's limits and task come from the package; give no -t, -m, --address-space or --task"
    elif package and (args.keep or args.processes != 1 or args.stack or args.compile_timeout != COMPILE_TIMEOUT_S
                      or args.trust_unboxed):
        why = ("a package is judged under its own limits, without --keep, --processes, --stack, --compile-timeout "
               "or --unboxed-i-trust-this-code")
    elif package and any(f and not os.path.isdir(os.path.dirname(os.path.abspath(f)))
                         for f in (args.report, args.html)):
        why = f"--report or --html {args.report or args.html}: its folder does not exist"
    if why:
        parser.print_usage(sys.stderr)
        print(f"judge: {why}", file=sys.stderr)
        return 2
    if package:
        try:
            bin_dir = find_bin(args.bin, here)
        except UsageError as e:
            parser.print_usage(sys.stderr)
            print(f"judge: {e}", file=sys.stderr)
            return 2
        try:
            given = package_solutions(args.solutions)
        except UsageError as e:
            parser.print_usage(sys.stderr)
            print(f"judge: {e}", file=sys.stderr)
            return 2
        return run_guarded(lambda work: package_reader.check_packages([args.tests], bin_dir, args.jobs, args.report,
                                                                      given, args.only_given, args.html))
    try:
        if args.jobs < 1:
            raise UsageError(f"-j wants a number above 0, not {args.jobs}")
        for name in ("time_limit", "memory_limit"):
            v = getattr(args, name)
            if v is not None and not 0 < v <= 1e6:
                raise UsageError(f"--{name.replace('_', '-')} wants a number above 0, not {v:g}")
        for flag, f in (("--report", args.report), ("--html", args.html)):
            if f and not os.path.isdir(os.path.dirname(os.path.abspath(f))):
                raise UsageError(f"{flag} {f}: its folder does not exist")
        bin_dir = find_bin(args.bin, here)
        try:
            tests = testdir.read_tests(args.tests)
        except testdir.TestSetError as e:
            raise UsageError(str(e)) from e
        tasks = {t.task for t in tests}
        solutions = [Solution(s, bin_dir) for s in args.solutions]
        labels = set()
        for i, s in enumerate(solutions):
            s.task = task_of(s.label, args.task)
            if s.task not in tasks:
                raise UsageError(f"{s.label}: {args.tests} holds no test of the {s.task} task")
            if s.label in labels:
                s.label = f"{s.label}#{i + 1}"
            labels.add(s.label)
        if args.cxx and any(s.source for s in solutions):
            found = shutil.which(shlex.split(args.cxx)[0])
            if not found:
                raise UsageError(f"--cxx {args.cxx}: no such compiler")
            if not box_run.shown_in_box(os.path.realpath(found)):
                raise UsageError(f"--cxx {args.cxx}: {found} is not in the system folders "
                                 f"({', '.join(box_run.SYSTEM_FOLDERS)}), which alone the compiler's box shows")
    except UsageError as e:
        parser.print_usage(sys.stderr)
        print(f"judge: {e}", file=sys.stderr)
        return 2

    for name in ("processes", "stack", "compile_timeout"):
        v = getattr(args, name)
        if v is not None and not 0 < v <= 1e6:
            parser.print_usage(sys.stderr)
            print(f"judge: --{name.replace('_', '-')} wants a number above 0, not {v:g}", file=sys.stderr)
            return 2
    lock = None
    if args.keep:
        try:
            lock = keep.hold(args.keep)
        except keep.Refused as e:
            parser.print_usage(sys.stderr)
            print(f"judge: {e}", file=sys.stderr)
            return 2
        except OSError as e:
            print(f"judge: error: --keep {args.keep}: {e.strerror}", file=sys.stderr)
            return JUDGE_ERROR
    return run_guarded(lambda work: judge_all(args, bin_dir, tests, solutions, work), lock)


def run_guarded(job, lock=None):
    """Runs job(work) with a temporary folder work, removed at the end; a
    JudgeError or a failed file operation is a judge error (exit 3), and
    SIGINT or SIGTERM ends every run (main says so)."""
    work = None
    try:
        work = tempfile.mkdtemp(prefix="judge-")
        return job(work)
    except (JudgeError, package_reader.JudgeError) as e:
        print(f"judge: error: {e}", file=sys.stderr)
        return JUDGE_ERROR
    except OSError as e:
        print(f"judge: error: {cli.message(e)}", file=sys.stderr)
        return JUDGE_ERROR
    finally:
        bounded.stop_all()
        if work:
            shutil.rmtree(work, ignore_errors=True)
        if lock:
            lock.close()


def judge_all(args, bin_dir, tests, solutions, work):
    sources = [s for s in solutions if s.source]
    if sources:
        print(f"judge: compiling {len(sources)} source(s)", file=sys.stderr)
        exes = os.path.join(work, "exe")
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            hidden = [args.tests, bin_dir] + [args.keep] * bool(args.keep)
            for f in [pool.submit(s.compile, args.cxx, exes, args.compile_timeout, bin_dir, hidden) for s in sources]:
                f.result()
    jobs = []
    for s in solutions:
        stated = problems.limits(s.task)
        lim = RunLimits(args.time_limit or stated.time_s, args.memory_limit or stated.memory_mib, args.address_space,
                        args.stack or 0, args.processes, trust_unboxed=args.trust_unboxed)
        runs = keep.fresh(args.keep, s.label) if args.keep else os.path.join(work, "runs", s.label)
        for t in tests:
            if t.task == s.task and not s.compile_error:
                jobs.append((s, t, lim, os.path.join(runs, t.name.replace("/", "-"))))
    results = {s.label: {} for s in solutions}
    for s in solutions:
        if s.compile_error:
            results[s.label] = package_reader.unbuilt_outcomes([t for t in tests if t.task == s.task],
                                                               programs.CompileFailed(s.compile_error))
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        running = {pool.submit(judge_one, bin_dir, s.command, t, lim, w): (s, t) for s, t, lim, w in jobs}
        try:
            for done in concurrent.futures.as_completed(running):
                s, t = running[done]
                o = done.result()
                results[s.label][t.name] = o
                print(f"judge: {s.label} {t.name}: {report.cell(o)}{' (' + o.detail + ')' if o.verdict != 'AC' and o.detail else ''}",
                      file=sys.stderr)
        except BaseException:
            for f in running:
                f.cancel()
            raise
    runs = [(s.label, [t for t in tests if t.task == s.task]) for s in solutions]
    expectations, unmet = {}, 0
    for s, (label, ts) in zip(solutions, runs):
        if s.expected:
            why = expected.unmet(s.expected, [results[label][t.name].verdict for t in ts])
            unmet += bool(why)
            expectations[label] = (s.expected, why)
    notes = [f"{s.label}: does not compile:\n  " + "\n  ".join(s.compile_error) for s in solutions if s.compile_error]
    for task in sorted({s.task for s in solutions}):
        stated = problems.limits(task)
        notes.append(f"{task} task: time limit {args.time_limit or stated.time_s:g} s of processor time, memory limit "
                     f"{args.memory_limit or stated.memory_mib:g} MiB of peak memory (summed over a run's processes)"
                     f"{' (also as address-space limit)' if args.address_space else ''}.")
    sys.stdout.write(report.render(runs, results, expectations, notes, width=text_table.terminal_width(sys.stdout)))
    bounds = {s.label: (args.time_limit or problems.limits(s.task).time_s,
                        args.memory_limit or problems.limits(s.task).memory_mib) for s in solutions}
    for path, text in ((args.report, lambda: report.render(runs, results, expectations, notes, markdown=True)),
                       (args.html, lambda: html_report.render(runs, results, expectations, notes, bounds))):
        if path:
            try:
                with open(path, "w") as f:
                    f.write(text())
            except OSError as e:
                raise JudgeError(f"cannot write {path}: {e.strerror}") from e
    if unmet:
        print(f"judge: {unmet} solution(s) did not get the expected verdict", file=sys.stderr)
    return 1 if unmet else 0
