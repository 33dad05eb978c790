"""stress: runs many seeded tests through brute and through every query
program that is built, and stops at the first test on which some program
prints other bytes than brute, exits with a status other than 0 or hangs
(still running after --timeout seconds; one that had less than half of
them on a processor, kept from it by a busy machine, is run again alone up
to twice first).
With --solution it tests a setter's own programs instead, of either task: a
query solution against brute, a split solution judged by check (whose exact
rule decides where -1 is right), on every family of gen of its task.

With --full every family runs at gen's own size (full size for most) and
the query programs are held to a reference program instead of brute, which
cannot replay such tests: the same answers, and at most 5 times its
processor time (user and system) on the same input.  A run over that is timed
again, the reference too, and reported as too slow only when it is over on
the second run as well; the reference's time counts as at least 0.1 s, so
that tests that take no time are not compared.  Split solutions are judged
by check alone: the time of a search depends on its seed.

Each test is `gen FAMILY SEED N Q`, numbered in the order of --families,
seeds counting up from --first-seed within each family.  Tests run in
parallel, but a failure is reported only once every test numbered before it
has passed, so the test reported is the first failing one in that order
whatever the timing.  Inputs and outputs stay in memory (pipes, no temporary
files); only a failing test is written, into --keep.  Every program runs
with judge's stack limit (STACK_MIB), whatever the shell's; on a terminal a
progress line comes every PROGRESS_S seconds.
"""
import concurrent.futures
import os
import resource
import shutil
import sys
import tempfile
import threading

from .. import cli, files, wall_reruns
from ..cli import ToolError
from ..proc import QUERY_PROGRAMS, executable, find_bin_or_usage, run
from . import cpu_time, solutions, split_check
from .families import (MAX_N, MAX_Q, BRUTE_CELLS, OUTSIDE_CONTRACT, gen_families,
                       small_size, brute_can_replay, task_of_family)

PROG = "stress"
DEFAULT_FAMILIES = "small,small-badk,medium,blocks"
DEFAULT_CASES = 1000
DEFAULT_REFERENCE = "treap_walk"
# --full: a run is too slow above SLOWER times the reference's processor
# time, which counts as at least REFERENCE_FLOOR seconds.
SLOWER = 5
REFERENCE_FLOOR = 0.1
DEFAULT_FULL_JOBS = 4  # full-size runs take a few hundred MiB each
# The stack every program runs with: judge's, the stated memory limit of
# either task, so that a deep recursion judge accepts is no crash here.
STACK_MIB = 256
# On a terminal, a progress line this often.
PROGRESS_S = 2.0


def arguments():
    p = cli.parser(PROG, "\n\n".join(__doc__.split("\n\n")[:2]) + "\n\nExit status: 0 no difference, "
                   "1 a program failed a test or was too slow\n(the test kept in --keep), 2 usage error, "
                   "3 stress could not do its work\n(a test that could not be made, run or kept, a "
                   "reference that failed).",
                   "stress --cases 3000 --families small,dead-ends:20,random:5:1000:3000\n"
                   "  stress --solution my.cpp --full --families rewalk,count-undo:2")
    p.add_argument("--bin", metavar="DIR",
                   help="folder holding gen, brute and the programs (default: the folder of "
                   "this tool if gen is there, else build/release/bin beside it)")
    p.add_argument("--cases", metavar="N", type=cli.count(0),
                   help=f"tests per family (default {DEFAULT_CASES}); medium runs N/10 and every "
                   "bigger family N/100 (at least 1) unless the entry gives its own count; with "
                   "--full every family runs N (default 1)")
    p.add_argument("--full", action="store_true",
                   help="every family at gen's own size, the query programs held to --reference "
                   f"(its answers, and at most {SLOWER} times its processor time on the same test, "
                   "measured twice) instead of brute; split solutions judged by check")
    p.add_argument("--reference", metavar="PROG", choices=QUERY_PROGRAMS,
                   help="with --full: the built query program that the others are held to "
                   f"(default {DEFAULT_REFERENCE}; any of " + ", ".join(QUERY_PROGRAMS) + "); a mutant "
                   "of one of them is best held to that one, whose times it shares")
    p.add_argument("--first-seed", metavar="S", type=cli.count(0, 2**64 - 1), default=1,
                   help="first seed of every family (default 1)")
    p.add_argument("--families", metavar="LIST",
                   help="comma-separated FAMILY[:COUNT[:N[:Q]]] entries (default "
                   f"{DEFAULT_FAMILIES}; with --solution every family of gen of the "
                   "solutions' tasks within the input contract); 'all' stands for every "
                   "family of gen --list of the tasks tested. "
                   "A size not given is the family's small size for brute (with --full gen's own); N is 1.."
                   f"{MAX_N}, Q 0..{MAX_Q}, (N+1)(Q+1) at most 2^28 for brute")
    p.add_argument("--programs", metavar="LIST",
                   help="comma-separated query programs to test (default: every one that is "
                   "built of " + ", ".join(QUERY_PROGRAMS) + ")")
    p.add_argument("--solution", metavar="PROG_OR_CPP", action="append", default=[],
                   help="a setter's solution to test instead of the built programs "
                   "(repeatable): an executable, or a C++ source that stress compiles with "
                   f"{' '.join(solutions.COMPILE)}; its task follows from its name "
                   "(shuffle_split* is split; treap_walk*, sets_walk*, block_sweep* are "
                   "query), else from --task")
    p.add_argument("--task", choices=("query", "split"),
                   help="the task of the --solution programs whose name does not tell")
    p.add_argument("--keep", metavar="DIR", default="stress-failures",
                   help="where the failing test is kept, with the outputs and a solution that stress "
                   "compiled (default ./stress-failures)")
    p.add_argument("--jobs", metavar="N", type=cli.count(1),
                   help="tests run at once (default: the number of processors; with --full "
                   f"at most {DEFAULT_FULL_JOBS})")
    p.add_argument("--timeout", metavar="S", type=cli.count(0), default=60,
                   help="a program still running after S seconds counts as hung "
                   "(default 60; 0: wait for ever)")
    return p


def parse_entries(p, text, families, cases, tasks, setters, full=False):
    """The test table: one (family, count, n, q, default) per entry; n or q
    None keeps gen's default, default marks stress's default size.  Every
    name and size is checked here.  families holds every family of gen; only
    those of tasks (the tasks of the programs tested) are run, and for
    setters' solutions none outside the input contract unless named."""
    def in_play(fam):
        return task_of_family(fam) in tasks and not (setters and fam in OUTSIDE_CONTRACT)

    entries = []
    for e in text.split(","):
        parts = e.split(":")
        if len(parts) > 4 or not parts[0]:
            p.error(f"--families: '{e}' is not FAMILY[:COUNT[:N[:Q]]]")
        name = parts[0]
        names = [f for f in families if in_play(f)] if name == "all" else [name]
        if name != "all" and name not in families:
            p.error(f"--families: gen has no family '{name}' (it has {', '.join(families)})")
        if name != "all" and task_of_family(name) not in tasks:
            p.error(f"--families: {name} is a family of the {task_of_family(name)} task, and no "
                    "program of that task is tested")
        fields = []
        for what, text_v, lo, hi in zip(("COUNT", "N", "Q"), parts[1:], (0, 1, 0),
                                         (None, MAX_N, MAX_Q)):
            if text_v == "":
                fields.append(None)
                continue
            try:
                fields.append(cli.count(lo, hi)(text_v))
            except Exception as err:
                p.error(f"--families: {what} in '{e}': {err}")
        fields += [None] * (3 - len(fields))
        for fam in names:
            entries.append(entry(p, e, fam, *fields, cases, full))
    if sum(e[1] for e in entries) == 0:
        p.error("no tests to run")
    return entries


def entry(p, text, fam, count, n, q, cases, full=False):
    split = task_of_family(fam) == "split"
    if full:  # gen's own sizes unless the entry gives them; no brute
        return fam, cases if count is None else count, n, q, False
    if count is None:
        count = cases if fam in ("small", "small-badk") else cases // (10 if fam == "medium" or split else 100)
        if cases > 0:
            count = max(count, 1)
    size, generic = small_size(fam)
    default = generic and (n is None or q is None)
    if default:
        print(f"stress: {fam} has no small size of its own; N = {size[0]}, Q = {size[1]}",
              file=sys.stderr)
    if size is not None:
        n = size[0] if n is None else n
        q = size[1] if q is None else q
    if not split and n is not None and q is not None and not brute_can_replay(n, q):
        p.error(f"--families: '{text}': N = {n}, Q = {q} is too large for brute "
                f"((N+1)(Q+1) above {BRUTE_CELLS})")
    return fam, count, n, q, default


def described(fam, count, n, q, default):
    """One entry of the summary: the family, its tests and their size."""
    if n is None and q is None:
        size = "gen's size"
    else:
        size = " ".join(f"{k}={'gen' if v is None else v}" for k, v in (("n", n), ("q", q)))
    return f"{fam} {count} at {size}" + (" (stress's default size)" if default else "")


def choose_programs(p, bin_dir, text, setters):
    """The built query programs to test, as solutions.Program rows: those of
    --programs, else all that are built (none when setters' solutions are
    given without --programs)."""
    built = [x for x in QUERY_PROGRAMS if executable(os.path.join(bin_dir, x))]
    if text is None and setters:
        return []
    return [solutions.Program(x, os.path.join(bin_dir, x), "query")
            for x in _chosen(p, bin_dir, text, built)]


def _chosen(p, bin_dir, text, built):
    if text is None:
        if not built:
            p.error(f"no query program is built in {bin_dir}")
        return built
    chosen = []
    for x in text.split(","):
        if x not in QUERY_PROGRAMS:
            p.error(f"--programs: '{x}' is not a query program; built in {bin_dir}: "
                    f"{', '.join(built) or 'none'}")
        if x not in built:
            p.error(f"--programs: {x} is not built in {bin_dir}; built: "
                    f"{', '.join(built) or 'none'}")
        if x not in chosen:
            chosen.append(x)
    return chosen


def first_difference(want, got, judge="brute"):
    """Where got parts from the output want of judge (brute or the
    reference): the first differing line, or which one ends early."""
    def lines(data):
        v = data.split(b"\n")
        return v[:-1] if v and v[-1] == b"" else v

    def show(line):
        return line.decode(errors="replace")

    a, b = lines(want), lines(got)
    for i, line in enumerate(b):
        if i >= len(a):
            return f'prints more lines than {judge} ({i}, first extra "{show(line)}")'
        if line != a[i]:
            return f'line {i + 1} is "{show(line)}", {judge} has "{show(a[i])}"'
    if len(a) > len(b):
        return f"stops after {len(b)} lines, {judge} has more"
    return "the same lines with other line ends"


class Test:
    def __init__(self, idx, fam, seed, n, q):
        self.idx, self.fam, self.seed, self.n, self.q = idx, fam, seed, n, q
        self.task = task_of_family(fam)
        sizes = [] if n is None and q is None else ["-" if v is None else str(v) for v in (n, q)]
        self.args = [fam, str(seed)] + sizes
        self.report = []
        self.outputs = {}

    def gen_line(self):
        return "gen " + " ".join(self.args)


class Judge:
    """What the query programs are held to: brute (the default) or, with
    --full, a reference program whose processor time is compared too."""

    def __init__(self, bin_dir, reference=None):
        self.name = reference or "brute"
        self.path = os.path.join(bin_dir, self.name)
        self.timed = reference is not None


def _cap(reference_cpu):
    return SLOWER * max(reference_cpu, REFERENCE_FLOOR)


def run_program(t, x, cap, timeout):
    """x's run on t (its processor time capped at cap, stopped as hung after
    timeout seconds on the wall, 0: never).  One stopped with less than
    half of timeout on a processor was kept from it by a busy machine, not
    hung: it is run again, alone (wall_reruns); .reruns says how often."""
    def once():
        return cpu_time.run_timed([x.path], t.input, cap, timeout or None)

    r, reruns = wall_reruns.run(once, lambda got: got.hung and got.cpu < timeout / 2)
    r.reruns = reruns
    if reruns and not r.hung:
        print(f"stress: {x.name} on {t.gen_line()}: stopped after {timeout} s on the wall with less than half "
              f"that time on a processor (a busy machine); judged on run {reruns + 1}", file=sys.stderr, flush=True)
    return r


def run_query(t, x, judge, timeout):
    """Runs query program x on t against judge's output in t.outputs; a run
    over the time cap is timed again with the reference before it counts."""
    if not judge.timed:
        return run_program(t, x, None, timeout), None
    ref = t.outputs[judge.name]
    r = run_program(t, x, _cap(ref.cpu), timeout)
    if not r.over_cap:
        return r, None
    again = run_program(t, judge, None, timeout)
    if not again.ok:
        raise ToolError(f"the reference {judge.name} failed on {t.gen_line()} ({again.why()}): "
                        f"{again.err_head()}")
    second = run_program(t, x, _cap(again.cpu), timeout)
    if not second.over_cap:
        return second, None
    return r, (f"{x.name}: too slow: more than {SLOWER} times the processor time of {judge.name} "
               f"on this test, twice ({'stopped at ' if not r.ok else ''}{r.cpu:.2f} s against "
               f"{ref.cpu:.2f} s, then {'stopped at ' if not second.ok else ''}{second.cpu:.2f} s "
               f"against {again.cpu:.2f} s)")


def run_test(t, bin_dir, programs, timeout, judge):
    """Runs one test; fills t.report with the programs' faults.  A test that
    cannot be made or answered by the judge (brute or the reference) is
    stress's own failure."""
    g = run([os.path.join(bin_dir, "gen")] + t.args)
    if not g.ok or not g.out:
        raise ToolError(f"{t.gen_line()} made no test ({g.why() if not g.ok else 'no output'}): "
                        f"{g.err_head()}")
    t.input = g.out
    if t.task == "query":
        b = run_program(t, judge, None, timeout) if judge.timed else run([judge.path], t.input)
        if not b.ok:
            raise ToolError(f"{judge.name} rejected {t.gen_line()} ({b.why()}): {b.err_head()}")
        t.outputs[judge.name] = b
    for x in programs:
        if x.task != t.task:
            continue
        slow = None
        if t.task == "query":
            r, slow = run_query(t, x, judge, timeout)
        else:
            r = run_program(t, x, None, timeout)
        t.outputs[x.name] = r
        if slow:
            t.report.append(slow)
        elif r.hung:
            t.report.append(f"{x.name}: still running after {timeout} s on the wall, {r.cpu:.2f} s of processor "
                            f"time{f', on each of its {r.reruns + 1} runs' if r.reruns else ''}, stopped")
        elif not r.ok:
            t.report.append(f"{x.name}: {r.why()}")
        elif t.task == "split":
            accepted, reason = split_check.judge(bin_dir, t.input, r.out)
            if not accepted:
                t.report.append(f"{x.name}: check says {reason}")
        elif r.out != b.out:
            t.report.append(f"{x.name}: {first_difference(b.out, r.out, judge.name)}")
        elif judge.timed:
            t.ratio = max(getattr(t, "ratio", (0, "")), (r.cpu / max(b.cpu, REFERENCE_FLOOR), x.name))
    return t


def set_stack():
    """The stack limit judge gives, for stress and every program it starts
    (as far as the hard limit allows)."""
    soft, hard = resource.getrlimit(resource.RLIMIT_STACK)
    want = STACK_MIB * 1024 * 1024
    if hard != resource.RLIM_INFINITY and hard < want:
        want = hard
        print(f"{PROG}: warning: the stack stays at {hard // (1024 * 1024)} MiB, the hard limit, below judge's "
              f"{STACK_MIB} MiB", file=sys.stderr)
    resource.setrlimit(resource.RLIMIT_STACK, (want, hard))
    return want


def progress_line(state, tests, failed):
    done = state["done"]
    fam = tests[min(state["next"], len(tests)) - 1].fam if state["next"] else tests[0].fam
    return (f"stress: {done}/{len(tests)} tests done, family {fam} at work, "
            f"{len(failed)} difference(s) so far")


def _progress(state, tests, failed, lock, stop, stream):
    """Writes progress_line to stream every PROGRESS_S seconds until stop is set."""
    while not stop.wait(PROGRESS_S):
        with lock:
            line = progress_line(state, tests, failed)
        print(line, file=stream, flush=True)


def run_all(tests, bin_dir, programs, timeout, jobs, judge, stream=sys.stderr):
    """Runs tests in parallel; returns the first failing one in order, or
    None.  Tests after a failure already found are not started.  On a
    terminal (stream), a progress line every PROGRESS_S seconds."""
    lock = threading.Lock()
    state = {"next": 0, "stop": len(tests), "error": None, "done": 0}
    failed = {}

    def worker():
        while True:
            with lock:
                i = state["next"]
                if i >= state["stop"]:
                    return
                state["next"] += 1
            try:
                t = run_test(tests[i], bin_dir, programs, timeout, judge)
            except ToolError as e:
                with lock:
                    if state["error"] is None or state["error"][0] > i:
                        state["error"] = (i, e)
                    state["stop"] = min(state["stop"], i)
                return
            with lock:
                state["done"] += 1
            if t.report:
                with lock:
                    failed[i] = t
                    state["stop"] = min(state["stop"], i)
            else:
                t.outputs.clear()

    stop = threading.Event()
    shower = threading.Thread(target=_progress, args=(state, tests, failed, lock, stop, stream), daemon=True)
    if stream.isatty():
        shower.start()
    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for f in [pool.submit(worker) for _ in range(jobs)]:
                f.result()
    finally:
        stop.set()
    first = min(failed) if failed else None
    if state["error"] is not None and (first is None or state["error"][0] < first):
        raise state["error"][1]
    return failed.get(first)


def keep_test(t, keep, program):
    """Writes the failing test's input and every output (and non-empty
    standard error) into keep, and the failing program when stress compiled
    it (the build folder goes away); returns the common prefix of the names
    and the path of the program as the rerun line runs it."""
    files.mkdirs(keep)
    name = os.path.join(os.path.abspath(keep), f"{t.fam}-{t.seed}")
    files.write(name + ".in", t.input)
    for x, r in t.outputs.items():
        files.write(f"{name}.{x}.out", r.out)
        if r.err:
            files.write(f"{name}.{x}.err", r.err)
    if not program.source:
        return name, program.path
    exe = f"{name}.{program.name}"
    try:
        shutil.copyfile(program.path, exe)
        os.chmod(exe, 0o755)
    except OSError as e:
        raise ToolError(f"cannot keep the program compiled from {program.source} as {exe}: {e.strerror}")
    return name, exe


def main(here):
    """The command; here is the folder of its entry point (bin/ or tools/make/)."""
    p = arguments()
    a = p.parse_args()
    if a.reference and not a.full:
        p.error("--reference needs --full (without it brute is the judge)")
    reference = (a.reference or DEFAULT_REFERENCE) if a.full else None
    bin_dir = find_bin_or_usage(p, a.bin, here, ["gen", reference or "brute"])
    given = [solutions.resolve(p, path, a.task) for path in a.solution]
    programs = choose_programs(p, bin_dir, a.programs, given) + given
    if not programs:
        p.error("no program to test")
    tasks = {x.task for x in programs}
    if "split" in tasks and not executable(os.path.join(bin_dir, "check")):
        p.error(f"{bin_dir} has no check, which judges the split solutions; build first")
    families = a.families or ("all" if given else DEFAULT_FAMILIES)
    cases = a.cases if a.cases is not None else 1 if a.full else DEFAULT_CASES
    jobs = a.jobs or (min(DEFAULT_FULL_JOBS, os.cpu_count() or 4) if a.full else os.cpu_count() or 4)
    entries = parse_entries(p, families, gen_families(bin_dir, None), cases, tasks, bool(given), a.full)
    tests = []
    for fam, count, n, q, _ in entries:
        for s in range(a.first_seed, a.first_seed + count):
            tests.append(Test(len(tests), fam, s, n, q))
    set_stack()
    work = tempfile.mkdtemp(prefix="stress.")
    try:
        solutions.compile_all(given, work)
        judge = Judge(bin_dir, reference)
        t = run_all(tests, bin_dir, programs, a.timeout, jobs, judge)
        return report(t, tests, entries, programs, bin_dir, a.keep, judge)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(t, tests, entries, programs, bin_dir, keep, judge):
    names = " ".join(x.name for x in programs)
    if t is None:
        summary = ", ".join(described(*e) for e in entries)
        judges = " and ".join(sorted({judge.name if x.task == "query" else "check" for x in programs}))
        timing = ""
        ratios = [x.ratio + (x,) for x in tests if hasattr(x, "ratio")]
        if ratios:
            ratio, name, worst = max(ratios, key=lambda r: r[:2])
            timing = (f"; the most processor time against {judge.name}'s: {ratio:.1f} times, "
                      f"{name} on {worst.gen_line()}")
        print(f"stress: {len(tests)} tests ({summary}), {len(programs)} program(s) "
              f"({names}) against {judges}, no difference{timing}")
        return 0
    print(f"stress: test {t.idx + 1} of {len(tests)} fails: {t.gen_line()}")
    for line in t.report:
        print("  " + line)
    differ = [x for x in programs if any(line.startswith(x.name + ":") for line in t.report)]
    agree = [x.name for x in programs if x.name in t.outputs and x not in differ]
    if agree:
        print((f"  agree with {judge.name}: " if t.task == "query" else "  accepted by check: ")
              + " ".join(agree))
    sys.stdout.flush()
    name, exe = keep_test(t, keep, differ[0])
    print(f"  kept in {name}.*")
    print(f"  rerun: {bin_dir}/{t.gen_line()} | {exe}")
    return cli.FOUND
