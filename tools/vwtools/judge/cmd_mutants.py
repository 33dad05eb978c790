"""mutants: mutation testing of a test set.  Makes mutants of a program's
one-file source, one small change each, judges each on the test set as
judge does, and reports each as killed (by which test, with which verdict),
survived, not compiled, or the same code as the program; a survivor then
runs through stress against brute, which finds the missing test or calls
it probably equivalent."""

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
from types import SimpleNamespace

from .. import cli, files
from ..cli import ToolError
from ..proc import QUERY_PROGRAMS, find_bin_or_usage
from ..make.families import gen_families
from . import mutant_run, mutants_report, mutation, testdir
from .cmd_judge import task_of
from .compile import CompileError
from .judging import JudgeError

PROG = "mutants"
PROGRAMS = QUERY_PROGRAMS + ("shuffle_split",)

EPILOG = f"""
PROGRAM is one of {', '.join(PROGRAMS)} (its upload file from
--bundles), 'all' for the five, or any .cpp source.  The changes, each on
the program's own code (never an #include, a comment or an assert):
relational operators (< <=, == !=), integer constants +-1, arithmetic
operators, stored values narrowed to 8, 16 or 20 bits, masks, a deleted
statement, two swapped arguments, a negated condition.  Each mutant is
compiled with g++ {mutant_run.SHOWN_FLAGS}, and judged as judge
does (run-limited, check, the stated limits, its data capped at
{mutant_run.DATA_FACTOR} times the memory limit) on the tests of its task in order until one
rejects it.  The program itself, compiled alike, must pass every test.

A survivor runs through `stress --solution` (brute on seeded tests of every
family but small-badk, --stress-cases per family): a difference is a
missing test, whose input is kept in --keep with the make-tests line that
adds it; no difference is "probably equivalent".  Without stress
--solution survivors stay unchecked.  --reasons FILE explains survivors
that cannot change an answer (the format is in the report's head).

Exit status: 0 every mutant killed, not compiled, the same code or probably
equivalent; 1 a mutant survived that stress shows wrong or that was not
checked; 2 usage error; 3 mutants could not do its work."""


def arguments():
    p = argparse.ArgumentParser(
        prog=PROG, description="Mutation testing of a test set: judges one-change mutants of a program's "
        "one-file source on the tests, as judge does, and runs the survivors through stress.",
        epilog=EPILOG + "\n\nexample:\n  mutants block_sweep tests -j 4 --sample 50 --seed 1 --report mutants.md",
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
    p.add_argument("--stress-cases", metavar="N", type=cli.count(1), default=100,
                   help="stress --cases for each survivor (default 100)")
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
        task = "split" if label.startswith("shuffle_split") else "query" if label.startswith(QUERY_PROGRAMS) else a.task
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
        chosen.append((name, path, task_of(name, None, {"query", "split"})))
    return chosen


def probe_errors(cxx, text):
    """The compiler's messages on the narrowing probe of text."""
    probe, _, _ = mutation.probe_source(text)
    done = subprocess.run(shlex.split(cxx) + ["-std=c++20", "-fsyntax-only", "-x", "c++", "-"],
                          input=probe.encode(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.stdout.decode(errors="replace")


def judge_program(program, text, task, a, ctx):
    """[(mutant, Result)] of the chosen mutants of text, and how many there are."""
    found = [m for m in mutation.mutants(text, probe_errors(a.cxx, text)) if m.kind in a.kinds]
    chosen = mutation.sample(found, a.sample, a.seed, program)
    print(f"{PROG}: {program}: {len(found)} mutants, judging {len(chosen)}", file=sys.stderr)
    try:
        ctx.original = mutant_run.build(a.cxx, text, os.path.join(ctx.work, program, "original"), program, program)
    except CompileError as e:
        raise ToolError(f"{program} itself does not compile: {e}")
    t, o = mutant_run.first_failure(ctx.bin_dir, ctx.original, task, ctx.tests, ctx.work)
    if t is not None:
        raise ToolError(f"{program} itself, compiled alike, fails test {t.name} ({o.verdict}"
                        f"{': ' + o.detail if o.detail else ''}): its mutants cannot be judged on this set")
    results = {}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        running = {pool.submit(mutant_run.run_mutant, m, text, program, task, ctx): m for m in chosen}
        try:
            for done in concurrent.futures.as_completed(running):
                m, r = running[done], done.result()
                results[m.number] = r
                fate = f"killed by {r.test} ({r.verdict})" if r.status == "killed" else r.status
                print(f"{PROG}: {program} {m.name} line {m.line} {m.kind}: {fate}", file=sys.stderr)
        except BaseException:
            for f in running:
                f.cancel()
            raise
    return [(m, results[m.number]) for m in chosen], len(found)


def check_survivors(runs, a, ctx):
    survivors = [(task, r) for _, _, results, task in runs for _, r in results if r.status == "survived"]
    if not survivors:
        return
    if not mutant_run.stress_takes_solutions(ctx.bin_dir):
        print(f"{PROG}: stress --solution not available: {len(survivors)} survivor(s) counted as survived, "
              "not checked", file=sys.stderr)
        for _, r in survivors:
            r.check, r.found = "not checked", ["stress --solution not available"]
        return
    families = gen_families(ctx.bin_dir)
    for task, r in survivors:
        print(f"{PROG}: stress --solution {os.path.basename(r.exe)}", file=sys.stderr)
        mutant_run.stress_survivor(r, task, families, a.stress_cases, a.jobs, a.keep, ctx)
        if r.check == "missing test":
            r.found.append(f"add it: make-tests {a.tests} {'--add-split' if task == 'split' else '--add'} "
                           f"{r.found[-1].split(': ', 1)[1]}")


def judge_all(chosen, texts, tests, a, bin_dir, work):
    """[(program, mutants found, [(mutant, Result)], task)], survivors checked."""
    runs = []
    for name, _, task in chosen:
        ctx = SimpleNamespace(bin_dir=bin_dir, cxx=a.cxx, work=work, tests=[t for t in tests if t.task == task])
        results, found = judge_program(name, texts[name], task, a, ctx)
        runs.append((name, found, results, task))
    check_survivors(runs, a, SimpleNamespace(bin_dir=bin_dir))
    return runs


def head(a, chosen, texts, tests):
    commits = sorted({m.group(1) for t in texts.values() for m in [re.search(r"at commit (\w+)", t)] if m})
    digest = ""
    sums = os.path.join(a.tests, "SHA256SUMS")
    if os.path.isfile(sums):
        with open(sums, "rb") as f:
            digest = f"; its SHA256SUMS hashes to {hashlib.sha256(f.read()).hexdigest()[:16]}"
    counts = {task: sum(t.task == task for t in tests) for task in ("query", "split")}
    make_tests = os.path.join(os.path.dirname(sys.argv[0]), "make-tests")
    make = f"{shlex.quote(make_tests)} {shlex.quote(a.tests)} && " if digest else ""
    return (f"# Mutants of the test set\n\nMade by (from the source tree's root, after a release build):\n\n"
            f"```sh\n{make}{shlex.join(sys.argv)}\n```\n\n"
            f"Sources: {', '.join(f'`{n}`' for n, _, _ in chosen)}"
            f"{' (bundles of commit ' + ', '.join(commits) + ')' if commits else ''}. "
            f"Test set: {counts['query']} query and {counts['split']} split tests{digest}. "
            f"{'Kinds: ' + ', '.join(a.kinds) + '. ' if len(a.kinds) < len(mutation.KINDS) else ''}"
            f"{'A sample of ' + str(a.sample) + ' mutants per program, drawn with seed ' + str(a.seed) if a.sample else 'Every mutant'}; "
            f"compiled with `g++ {mutant_run.SHOWN_FLAGS}`, judged at the stated limits. "
            "Score: killed out of the mutants judged that compiled to other code than the program's; "
            "the last column leaves out the survivors that a reason explains. "
            "Each survivor's reason comes from the --reasons file, one record per survivor: the program, "
            "its two lines below as they are shown, and a line `why: REASON`.\n")


def main(here):
    """The command; here is the folder of its entry point (bin/ or tools/judge/)."""
    p = arguments()
    a = p.parse_args()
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

    texts = {}
    for name, path, _ in chosen:
        with open(path) as f:
            texts[name] = f.read()
    work = tempfile.mkdtemp(prefix="mutants-")
    began = time.monotonic()
    try:
        runs = judge_all(chosen, texts, tests, a, bin_dir, work)
    except JudgeError as e:
        raise ToolError(str(e))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    shown = [(name, found, results) for name, found, results, _ in runs]
    judged = sum(len(results) for _, _, results, _ in runs)
    found = sum(found for _, found, _, _ in runs)
    cost = time.monotonic() - began
    top = head(a, chosen, texts, tests) + (
        f"\nJudging the {judged} mutants took {cost:.0f} s at -j {a.jobs} ({cost / judged:.1f} s a mutant; "
        f"the {found} mutants found would take about {cost / judged * found / 60:.0f} min).\n" if judged else "")
    sys.stdout.write(mutants_report.render(shown, texts, reasons, top, full=False))
    if a.report:
        files.write(a.report, mutants_report.render(shown, texts, reasons, top, full=True).encode())
    bad = [r for _, _, results, _ in runs for _, r in results
           if r.status == "survived" and r.check != "probably equivalent"]
    return cli.FOUND if bad else 0
