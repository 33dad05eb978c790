"""mutants: mutation testing of a test set.  Makes mutants of a program's
one-file source, one small change each, judges each on the test set as
judges do (mutant_modes: the memory limit as address space, an 8 MiB stack,
then a sanitizer build), and reports each as killed (in which mode, by
which test, with which verdict), survived, not compiled, or the same code;
a survivor is equivalent only with a recorded reason or after stress
--full finds no difference (mutant_equivalence).  Every program's mutants
are judged in parallel (-j); the report's score is killed / (compiled -
same code - shown equivalent)."""

import argparse
import concurrent.futures
import hashlib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from .. import cli, files
from ..cli import ToolError
from ..proc import QUERY_PROGRAMS, find_bin_or_usage
from .run import bounded, stopping
from .mutants import (mutant_cache, mutant_equivalence, mutant_modes, mutant_run, mutants_report,
                      mutation)
from .package import testdir
from ..make.solutions import task_of_label, task_of_name
from .run.compile import CompileError
from .run.judging import JudgeError

PROG = "mutants"
PROGRAMS = QUERY_PROGRAMS + ("shuffle_split",)

EPILOG = f"""
PROGRAM is one of {', '.join(PROGRAMS)} (its upload file from
--bundles), 'all' for the five, or any .cpp source.  The changes, each on
the program's own code (never an #include, a comment or an assert):
relational operators (< <=, == !=), integer constants +-1, arithmetic
operators, stored values narrowed to 8, 16 or 20 bits, masks, a deleted
statement, two swapped arguments, a negated condition.

Each mutant is compiled once with g++ {' '.join(mutant_modes.PLAIN_FLAGS)}; one whose
object code equals the program's is "same code", one whose code equals an
earlier mutant's is judged once with it.  It is judged as judge does
(run-limited, check) in three modes, each on the survivors of the one
before, the tests smallest input first (the quick ones, where most
mutants die), stopping at the first test that rejects it:
  address space  the stated memory limit as address space (RLIMIT_AS), the
                 stack limit as large;
  8 MiB stack    no address-space limit, an {mutant_modes.SMALL_STACK_MIB} MiB stack, the heap capped at
                 {mutant_modes.DATA_FACTOR} times the memory limit (RLIMIT_DATA);
  sanitizer      built again with {' '.join(mutant_modes.SANITIZER_FLAGS[2:])},
                 not static; {mutant_modes.SANITIZER_TIME} times the time limit and {mutant_modes.SANITIZER_MEMORY} times the memory
                 limit (sanitizers are slow and map shadow memory), no
                 address-space or heap limit, the run ending itself once its
                 resident memory passes that; a sanitizer report ends the
                 run (RTE) and kills the mutant.  Only the tests that the
                 program's own sanitizer build passes are used.
The program itself, compiled alike, must pass every test in the two plain
modes.

A survivor is "equivalent" only with evidence: a record in --reasons (the
format is in the report's head), or `stress --solution MUTANT --full`
against the reference programs finding no difference on every family.
stress's difference (or a too slow run) makes it a "missing test", its
input kept in --keep with the make-tests line that adds it; without
stress --full in this build (or when it cannot run) it is "not shown
equivalent".  Score: killed / (mutants compiled - same code as the program
- shown equivalent); a survivor not shown equivalent counts against it.

Exit status: 0 every mutant killed, not compiled, the same code or shown
equivalent; 1 a survivor not shown equivalent or a missing test; 2 usage
error; 3 mutants could not do its work."""


def arguments():
    p = argparse.ArgumentParser(
        prog=PROG, description="Mutation testing of a test set: judges one-change mutants of a program's "
        "one-file source on the tests as judges do, and asks evidence of every survivor that it is equivalent.",
        epilog=EPILOG + "\n\nexample:\n  mutants block_sweep tests -j 4 --sample 50 --seed 1 --report mutants.md\n"
        "  mutants all tests -j 8 --reasons tools/judge/mutation/reasons.txt --report reports/mutants.md",
        formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("program", metavar="PROGRAM", help="a program, 'all', or a .cpp source")
    p.add_argument("tests", metavar="TESTS", help="test folder as make-tests writes it")
    p.add_argument("-j", "--jobs", metavar="N", type=cli.count(1), default=1,
                   help="mutants compiled and judged at once, and stress's jobs (default 1)")
    p.add_argument("--sample", metavar="K", type=cli.count(1),
                   help="judge K mutants per program drawn with --seed (default: every one)")
    p.add_argument("--seed", metavar="S", type=cli.count(0), default=1, help="seed of --sample (default 1)")
    p.add_argument("--kinds", metavar="LIST", help="comma-separated kinds of change to make (default all: "
                   f"{','.join(mutation.KINDS)})")
    p.add_argument("--report", metavar="FILE", help="also write the full report as Markdown to FILE")
    p.add_argument("--reasons", metavar="FILE", help="why survivors cannot change an answer")
    p.add_argument("--keep", metavar="DIR", default="mutants-inputs",
                   help="where the inputs stress finds are kept (default ./mutants-inputs)")
    p.add_argument("--cache", metavar="DIR",
                   help="keep each mutant's fate in DIR and take it from there when nothing it depends on has "
                   "changed, so that a stopped run goes on where it stopped (default: none)")
    p.add_argument("--stress-cases", metavar="N", type=cli.count(1),
                   help="stress --full --cases for each survivor (default: stress's own)")
    p.add_argument("--bin", metavar="DIR", help="folder of check, run-limited, stress and the programs "
                   "(default: this tool's folder, else build/release/bin beside the source tree)")
    p.add_argument("--bundles", metavar="DIR", help="folder of the upload files (default: bundles/ "
                   "beside --bin)")
    p.add_argument("--task", choices=("query", "split"), help="task of a .cpp whose name does not tell")
    p.add_argument("--cxx", default="g++", metavar="CMD", help="C++ compiler (default g++)")
    return p


def choose(p, a, bin_dir):
    """[(program, source path, task)], every name and file checked."""
    if a.program.endswith(".cpp"):
        if not os.path.isfile(a.program):
            p.error(f"{a.program}: no such source")
        label = os.path.basename(a.program)[:-4]
        task = task_of_name(label) or a.task
        if task is None:
            p.error(f"{a.program}: its name does not tell its task; give --task")
        return [(label, a.program, task)]
    names = PROGRAMS if a.program == "all" else [a.program]
    if a.program != "all" and a.program not in PROGRAMS:
        p.error(f"{a.program}: not one of {', '.join(PROGRAMS)}, 'all' or a .cpp source")
    bundles = a.bundles or os.path.join(os.path.dirname(bin_dir), "bundles")
    chosen = []
    for name in names:
        path = os.path.join(bundles, name + ".cpp")
        if not os.path.isfile(path):
            p.error(f"{path}: no upload file of {name}; build first or give --bundles")
        chosen.append((name, path, task_of_label(name, None, {"query", "split"})))
    return chosen


def probe_errors(cxx, text):
    """The compiler's messages on the narrowing probe of text."""
    probe, _, _ = mutation.probe_source(text)
    done = subprocess.run(shlex.split(cxx) + ["-std=c++20", "-fsyntax-only", "-x", "c++", "-"],
                          input=probe.encode(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.stdout.decode(errors="replace")


def prepare(program, text, task, tests, a, bin_dir, work):
    """(the chosen mutants of text, how many there are, the program's Plan,
    the tests its sanitizer build fails)."""
    found = [m for m in mutation.mutants(text, probe_errors(a.cxx, text)) if m.kind in a.kinds]
    chosen = mutation.sample(found, a.sample, a.seed, program)
    print(f"{PROG}: {program}: {len(found)} mutants, judging {len(chosen)}", file=sys.stderr)
    try:
        plan, failed = mutant_run.plan_for(bin_dir, a.cxx, work, program, text, task, tests)
    except CompileError as e:
        raise ToolError(f"{program} itself does not compile: {e}")
    except ValueError as e:
        raise ToolError(str(e))
    if a.cache_dir:
        plan.cache = a.cache_dir
        plan.context = mutant_cache.judging_context(plan, mutant_cache.compiler_identity(a.cxx))
        plan.digests = {t.name: mutant_cache.test_digest(t) for t in plan.tests}
    for t, o in failed:
        print(f"{PROG}: {program}: its sanitizer build fails test {t.name} ({o.verdict}); the sanitizer mode "
              "leaves it out", file=sys.stderr)
    return chosen, len(found), plan, failed


def run_pool(jobs, calls):
    """Runs calls [(key, fn, args)] on jobs threads; {key: result}, each
    reported by say(key, result) as it ends."""
    out = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        running = {pool.submit(fn, *args): (key, say) for key, fn, args, say in calls}
        try:
            for done in concurrent.futures.as_completed(running):
                key, say = running[done]
                out[key] = done.result()
                if say:
                    say(key, out[key])
        except BaseException:
            # Stopped (Ctrl-C) or failed: the runs under way are killed and
            # no new one starts, so that the threads end at once.
            bounded.stop_all()
            for f in running:
                f.cancel()
            raise
    return out


def _say(key, r):
    program, m = key
    fate = (f"killed under {r.mode} by {r.test} ({r.verdict})" if r.status == "killed" else
            f"the same code as {r.same_as}" if r.status == "duplicate" else r.status)
    print(f"{PROG}: {program} {m.name} line {m.line} {m.kind}: {fate}", file=sys.stderr)


def check_survivors(runs, texts, reasons, a, bin_dir):
    """Sets the check of every survivor: a reason, else stress --full."""
    left = [(task, name, group) for name, _, results, task, _ in runs
            for group in mutant_equivalence.by_reason(name, texts[name], results, reasons).values()]
    if not left:
        return
    if not mutant_equivalence.stress_full_available(bin_dir):
        print(f"{PROG}: stress --full not available: {len(left)} survivor(s) without a reason are not shown "
              "equivalent", file=sys.stderr)
        for _, _, group in left:
            mutant_equivalence.not_shown(group, "stress --full not available")
        return
    # Several stress runs at once, each with a few jobs of its own: its
    # full-size tests take a few hundred MiB each.
    each = min(a.jobs, mutant_equivalence.STRESS_JOBS)
    run_pool(max(1, a.jobs // each),
             [(n, mutant_equivalence.by_stress, (group, task, name, each, a, bin_dir, a.cache_dir), _said_stress)
              for n, (task, name, group) in enumerate(left)])


def _said_stress(_, group):
    m, r = group[0]
    print(f"{PROG}: stress --solution {os.path.basename(r.exe)} --full: {r.check}", file=sys.stderr)


def judge_all(chosen, texts, tests, reasons, a, bin_dir, work):
    """[(program, mutants found, [(mutant, Result)], task, sanitizer's failed tests)], survivors checked.
    The programs are prepared at once, then every program's mutants share one pool of -j threads."""
    prepared = run_pool(a.jobs, [(name, prepare, (name, texts[name], task, [t for t in tests if t.task == task],
                                                  a, bin_dir, work), None) for name, _, task in chosen])
    ledgers = {name: mutant_run.Ledger() for name, _, _ in chosen}
    judged = run_pool(a.jobs, [((name, m), mutant_run.run_mutant, (m, texts[name], prepared[name][2], ledgers[name]), _say)
                               for name, _, _ in chosen for m in prepared[name][0]])
    runs = []
    for name, _, task in chosen:
        mutants, found, _, failed = prepared[name]
        results = {m.number: (m, judged[(name, m)]) for m in mutants}
        mutant_run.resolve_duplicates(results)
        runs.append((name, found, [results[m.number] for m in mutants], task, failed))
    check_survivors(runs, texts, reasons, a, bin_dir)
    return runs


def shown_command(argv, cwd=None):
    """The command line as a user types it from where it ran: every absolute
    path below that folder made relative to it (the tool itself too), so
    that the report names no machine's folders where the run kept to the
    source tree."""
    cwd = os.path.realpath(cwd or os.getcwd())

    def shown(arg):
        if os.path.isabs(arg):
            real = os.path.realpath(arg)
            if real == cwd or real.startswith(cwd + os.sep):
                return os.path.relpath(real, cwd)
        return arg
    return shlex.join(shown(x) for x in argv)


def head(a, runs, texts, tests, cost):
    commits = sorted({m.group(1) for t in texts.values() for m in [re.search(r"at commit (\w+)", t)] if m})
    digest = ""
    sums = os.path.join(a.tests, "SHA256SUMS")
    if os.path.isfile(sums):
        with open(sums, "rb") as f:
            digest = f"; its SHA256SUMS hashes to {hashlib.sha256(f.read()).hexdigest()[:16]}"
    counts = {task: sum(t.task == task for t in tests) for task in ("query", "split")}
    make_tests = os.path.join(os.path.dirname(sys.argv[0]), "make-tests")
    make = f"{shown_command([make_tests, a.tests])} && " if digest else ""
    tasks = sorted({task for _, _, _, task, _ in runs})
    judged = sum(len(results) for _, _, results, _, _ in runs)
    found = sum(found for _, found, _, _, _ in runs)
    left_out = "".join(f" The sanitizer build of `{name}` itself fails test{'s' if len(failed) > 1 else ''} "
                       f"{', '.join(f'{t.name} ({o.verdict})' for t, o in failed)}, which its sanitizer mode leaves out."
                       for name, _, _, _, failed in runs if failed)
    if a.sample and judged < found:
        scope = (f"A sample of {a.sample} mutants per program, drawn with seed {a.seed}: {judged} of the {found} "
                 "mutants, not every one; the same command without --sample judges every one. ")
    else:
        scope = f"Every one of the {found} mutants. "
    cache = a.cache_dir
    cached = (f" The fates of {cache.read['verdict']} judged mutants and {cache.read['stress']} stress --full checks "
              f"were read from --cache {a.cache}, where earlier runs of this command left them: finding them had "
              f"taken {cache.seconds:.0f} s of one job's time." if cache and any(cache.read.values()) else "")
    took = (f"Judging took {cost:.0f} s at -j {a.jobs}"
            + (f" ({cost / judged:.1f} s a mutant; at that rate the {found} mutants would take about "
               f"{cost / judged * found / 60:.0f} min)" if judged < found else "") + "." + cached + "\n") if judged else ""
    return (f"# Mutants of the test set\n\nMade by (from the source tree's root, after a release build):\n\n"
            f"```sh\n{make}{shown_command(sys.argv)}\n```\n\n"
            f"Sources: {', '.join(f'`{name}`' for name, _, _, _, _ in runs)}"
            f"{' (bundles of commit ' + ', '.join(commits) + ')' if commits else ''}. "
            f"Test set: {counts['query']} query and {counts['split']} split tests{digest}. "
            f"{'Kinds: ' + ', '.join(a.kinds) + '. ' if len(a.kinds) < len(mutation.KINDS) else ''}{scope}"
            f"Each mutant is compiled with `g++ {' '.join(mutant_modes.PLAIN_FLAGS)}`; one whose code equals the "
            "program's is the same code, one whose code equals another mutant's is judged once with it. "
            "It is judged in three modes, each on the survivors of the one before, its tests smallest input first, "
            "until one rejects it: " + "; ".join(f"{task}: {mutant_modes.describe(task)}" for task in tasks)
            + f". The sanitizer build is `g++ {' '.join(mutant_modes.SANITIZER_FLAGS)}`, leaks not reported.{left_out} "
            "A survivor is equivalent only with a recorded reason (the --reasons file, one record per "
            "survivor: the program, its two lines below as they are shown, and a line `why: REASON`) or after "
            "`stress --solution MUTANT --full` finds no difference with the reference programs on every family; "
            "otherwise it is a missing test (stress found one) or not shown equivalent. "
            "Score: killed / (compiled - same code as the program - shown equivalent).\n\n" + took)


def main(here):
    """The command; here is the folder of its entry point (bin/ or tools/judge/)."""
    return stopping.run_stoppable(PROG, _main, here)


def _main(here):
    p = arguments()
    a = p.parse_args()
    # Named in the environment, so that run-limited gives the sanitizer
    # builds no address-space backstop where it has no cgroup (the shadow
    # memory they reserve is terabytes); the builds set their options too.
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    bin_dir = find_bin_or_usage(p, a.bin, here, ["check", "run-limited"])
    chosen = choose(p, a, bin_dir)
    kinds = a.kinds.split(",") if a.kinds else list(mutation.KINDS)
    unknown = [k for k in kinds if k not in mutation.KINDS]
    if unknown:
        p.error(f"--kinds: no kind '{unknown[0]}' (there are {', '.join(mutation.KINDS)})")
    a.kinds = kinds
    try:
        tests = testdir.read_tests(a.tests)
    except testdir.TestSetError as e:
        p.error(str(e))
    for name, _, task in chosen:
        if not any(t.task == task for t in tests):
            p.error(f"{name}: {a.tests} holds no test of the {task} task")
    if a.report and not os.path.isdir(os.path.dirname(os.path.abspath(a.report))):
        p.error(f"--report {a.report}: its folder does not exist")
    if not shutil.which(shlex.split(a.cxx)[0] if a.cxx.strip() else ""):
        p.error(f"--cxx {a.cxx}: no such compiler")
    try:
        reasons = mutants_report.read_reasons(a.reasons) if a.reasons else {}
    except ToolError as e:
        p.error(str(e))
    if a.cache and os.path.exists(a.cache) and not os.path.isdir(a.cache):
        p.error(f"--cache {a.cache}: not a folder")
    try:
        a.cache_dir = mutant_cache.Cache(a.cache) if a.cache else None
    except ToolError as e:
        p.error(str(e))

    texts = {}
    for name, path, _ in chosen:
        with open(path) as f:
            texts[name] = f.read()
    work = tempfile.mkdtemp(prefix="mutants-")
    began = time.monotonic()
    try:
        runs = judge_all(chosen, texts, tests, reasons, a, bin_dir, work)
    except JudgeError as e:
        raise ToolError(str(e))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    shown = [(name, found, results) for name, found, results, _, _ in runs]
    top = head(a, runs, texts, tests, time.monotonic() - began)
    sys.stdout.write(mutants_report.render(shown, texts, reasons, top, full=False))
    if a.report:
        files.write(a.report, mutants_report.render(shown, texts, reasons, top, full=True).encode())
    bad = [r for _, _, results, _, _ in runs for _, r in results
           if r.status == "survived" and not r.check.startswith("equivalent")]
    return cli.FOUND if bad else 0
