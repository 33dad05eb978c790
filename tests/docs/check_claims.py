#!/usr/bin/env python3
"""The figures of the pages that the tools can compute, computed and compared.

The prose of README.md and docs/*.md (fenced blocks left out: their commands
run in docs.run.*, their help texts in docs.flags) states facts in forms this
script reads:

  07 (`medium 2`)  split/05 (`1 1 1 2 2 2`)  split/06 (128 distinct values)
                   test 07 of the full set is made by gen medium 2 ...; the
                   split test's description starts with the words given
  `edge-k` tests 23, 43 and 44        exactly the tests of that family
  the quick set (27 query and 7 split tests)    the sizes of the sets
  38 `shuffle_split` tests            the split tests of the full set
  the twelve `-1` split tests         the split tests answered -1
  `rejoin` family                     a family that gen lists
  26 solutions: 23 wrong, 3 right-looking      problems/*/wrong/solutions.txt
  | `NAME`: what | VERDICT | ...      the table of the wrong solutions: each
                                      of problems/*/wrong/solutions.txt, once
  `FAMILY` on docs/making-tests.md    every family of gen --list
  | query programs | 8 s | 256 MiB |  the stated limits, problems/*/problem.toml
  | `test`: what | PACKAGE... |       the packages deps/packages.txt lists for it
  2000000000 + run-limited's pid      the uid of a run under root, seen by a run
                                      of id -u (as root), else run-limited.cpp's
  `sets_walk` 96 bytes a level       dfs_level of sets_walk/walk.h, and the
                                      stacks of the deepest chain it gives
  figures of bench/RESULTS.md         its date and command, the peaks and the
                                      smallest address spaces it reports

Each kind of claim must be found at least once: a page that words a figure
otherwise fails here rather than going unchecked.  The test set is the plan
of make-tests (tools/vwtools/make), with the families of the build's gen;
nothing is generated.

Exit status: 0 every claim holds, 1 one does not (page, line, what the tools
compute), 2 usage error.  Costs: gen --list and one run of run-limited
(well under a second).
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import tree  # noqa: E402

NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen"]
TREAP_PROGRAMS = ("treap_walk", "treap_walk_pruned")
QUERY_PROGRAMS = ("treap_walk", "treap_walk_pruned", "sets_walk", "block_sweep")


class Facts:
    """What the tools compute, read once."""

    def __init__(self, source, bin_dir):
        sys.path.insert(0, os.path.join(source, "tools"))
        from vwtools import problems
        from vwtools.judge.cmd_make_wrong import read_table
        from vwtools.make import testset
        from vwtools.make.families import gen_families
        self.source, self.bin_dir = source, bin_dir
        families = gen_families(bin_dir)
        self.families = set(gen_families(bin_dir, None))
        sample = os.path.join(source, "samples", "walkthrough.in")
        self.full = {t.name: t for t in testset.plan(bin_dir, families, sample, False)}
        self.quick = {t.name: t for t in testset.plan(bin_dir, families, sample, True)}
        self.max_q = problems.of_task("query").bounds["max_q"]
        self.limits = {problems.load(n).task: problems.load(n).limits for n in problems.NAMES}
        self.wrong = {}
        for name in problems.NAMES:
            p = problems.load(name)
            for sol, verdict, _ in read_table(p.path("wrong", "solutions.txt"), p.programs):
                self.wrong[sol] = verdict
        self.bench = bench_results(os.path.join(source, "bench", "RESULTS.md"))
        self._uid_base = None

    def counts(self, tests):
        return (sum(t.kind == "query" for t in tests.values()), sum(t.kind == "split" for t in tests.values()))

    def of_family(self, family):
        return {t.name for t in self.full.values() if t.gen_args and t.gen_args[0] == family}

    def uid_base(self):
        """(base, how it was found) of a root caller's run uid: base + run-limited's pid."""
        if self._uid_base is None:
            self._uid_base = seen_uid_base(self.bin_dir) if os.getuid() == 0 else None
            if self._uid_base is None:
                with open(os.path.join(self.source, "tools", "judge", "run-limited.cpp")) as f:
                    m = re.search(r"run_id_base = (\d+);", f.read())
                self._uid_base = (int(m.group(1)) if m else -1, "run-limited.cpp's run_id_base")
        return self._uid_base


def seen_uid_base(bin_dir):
    """What a run of id -u under run-limited prints, less run-limited's pid."""
    with tempfile.TemporaryDirectory() as d:
        try:
            p = subprocess.Popen([os.path.join(bin_dir, "run-limited"), "--cpu", "2", "--memory", "64",
                                  os.path.join(d, "result"), "/usr/bin/id", "-u"],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=d)
            out, _ = p.communicate(timeout=30)
            return int(out) - p.pid, "a run of id -u under run-limited as root"
        except (OSError, ValueError, subprocess.TimeoutExpired):
            return None


def bench_results(path):
    """bench/RESULTS.md: its 'Made by' line, peaks {(program, family): MiB}
    and {program: (family, smallest RLIMIT_AS, above the peak)}."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    made = re.search(r"Made by `([^`]+)` on (\d{4}-\d\d-\d\d)", text)
    peaks, smallest = {}, {}
    for line in text.split("\n"):
        cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
        if len(cells) == 6 and cells[0] in QUERY_PROGRAMS and all(c.isdigit() for c in cells[2:]):
            smallest[cells[0]] = (cells[1], int(cells[3]), int(cells[5]))
        memory = [re.fullmatch(r"(\d+), (?:passes|fails.*)", c) for c in cells[1:]]
        if len(cells) == len(MEMORY_HEAD) + 1 and all(memory):
            for program, cell in zip(MEMORY_HEAD, memory):
                peaks[(program, cells[0])] = int(cell.group(1))
    return {"made": made.groups() if made else None, "peaks": peaks, "smallest": smallest}


MEMORY_HEAD = ("treap_walk", "treap_walk_pruned", "sets_walk", "block_sweep", "block_sweep_plain")


def numbers(text):
    """'23, 43 and 44' or '43 to 45' as a set of test names."""
    found = set()
    for part in re.split(r", | and ", text):
        lo, _, hi = part.partition(" to ")
        found |= {f"{i:02d}" for i in range(int(lo), int(hi or lo) + 1)}
    return found


def test_words(t):
    return t.how.removeprefix("gen ")


# (kind, pattern, check(facts, match) -> a fault or None)
def cite_query(f, m):
    name, args = m.group(1), m.group(2).split()
    t = f.full.get(name)
    if t is None:
        return f"the full set has no test {name}"
    if t.gen_args is None or t.gen_args[:len(args)] != args:
        return f"test {name} of the full set is {t.how!r}, not gen {' '.join(args)}"


def cite_split(f, m):
    name, words = "split/" + m.group(1), (m.group(2) or m.group(3)).strip()
    t = f.full.get(name)
    if t is None:
        return f"the full set has no test {name}"
    if not test_words(t).startswith(words):
        return f"{name} of the full set is {t.how!r}, not {words!r}"


def family_tests(f, m):
    family, cited = m.group(1), numbers(m.group(2))
    have = f.of_family(family)
    if cited != have:
        return f"the full set's {family} tests are {', '.join(sorted(have)) or 'none'}"


def set_sizes(f, m):
    tests = f.quick if m.group(1) in ("quick", "small") else f.full
    have = f.counts(tests)
    if (int(m.group(2)), int(m.group(3))) != have:
        return f"the {m.group(1)} set holds {have[0]} query and {have[1]} split tests"


def split_count(f, m):
    have = f.counts(f.full)[1]
    if int(m.group(1)) != have:
        return f"the full set holds {have} split tests"


def minus_one_count(f, m):
    have = sum(t.kind == "split" and "answer -1" in t.how for t in f.full.values())
    if m.group(1) not in NUMBER_WORDS or NUMBER_WORDS.index(m.group(1)) != have:
        return f"the full set holds {have} split tests whose answer is -1"


def a_family(f, m):
    if m.group(1) not in f.families:
        return f"gen --list has no family {m.group(1)}"


def wrong_count(f, m):
    right = sum(v == "AC" for v in f.wrong.values())
    have = (len(f.wrong), len(f.wrong) - right, right)
    if tuple(int(g) for g in m.groups()) != have:
        return f"problems/*/wrong/solutions.txt list {have[0]}: {have[1]} wrong, {have[2]} right-looking"


def stated_limit(f, m):
    lim = f.limits["query" if m.group(1) == "query programs" else "split"]
    if (float(m.group(2)), int(m.group(3))) != (lim.time_s, lim.memory_mib):
        return f"the problem's file states {lim.time_s:g} s and {lim.memory_mib} MiB"


def uid_rule(f, m):
    base, how = f.uid_base()
    if int(m.group(1)) != base:
        return f"{how} gives {base} + run-limited's pid"


def bench_made(f, m):
    date, command = sorted((g for g in m.groups() if g), key=lambda g: not g[0].isdigit())
    if (command, date) != f.bench["made"]:
        return f"bench/RESULTS.md was made by {f.bench['made']}"


def bench_above_peak(f, m):
    have = max(v[2] for v in f.bench["smallest"].values())
    if int(m.group(1)) != have:
        return f"bench/RESULTS.md: the most address space above the peak is {have} MiB"


def bench_smallest(f, m):
    program, (family, mib, _) = max(f.bench["smallest"].items(), key=lambda kv: kv[1][1])
    if (int(m.group(1)), m.group(2), m.group(3)) != (mib, program, family):
        return f"bench/RESULTS.md: the largest smallest address space is {mib} MiB, {program} on {family}"


def bench_peak(f, m):
    program, mib, family = m.group(1), int(m.group(2)), m.group(3)
    have = f.bench["peaks"].get((program, family))
    if have != mib:
        return f"bench/RESULTS.md: {program} peaks at {have} MiB on {family}"


def bench_treap_range(f, m):
    fams = (m.group(1), m.group(2))
    have = [f.bench["peaks"].get((p, fam)) for p in TREAP_PROGRAMS for fam in fams]
    if None in have or (int(m.group(3)), int(m.group(4))) != (min(have), max(have)):
        return f"bench/RESULTS.md: the treap programs peak at {have} MiB on {fams}"


def bench_treap_peak(f, m):
    have = max(f.bench["peaks"].get((p, m.group(2)), 0) for p in TREAP_PROGRAMS)
    if int(m.group(1)) != have:
        return f"bench/RESULTS.md: the treap programs peak at {have} MiB on {m.group(2)}"


def packages(source, need):
    """The packages deps/packages.txt lists for one need, in its order."""
    with open(os.path.join(source, "deps", "packages.txt"), encoding="utf-8") as f:
        rows = [line.split() for line in f if line.strip() and not line.startswith("#")]
    return [r[1] for r in rows if r[0] == need]


def package_row(f, m):
    have = packages(f.source, m.group(1))
    if m.group(2).split() != have:
        return f"deps/packages.txt lists for {m.group(1)}: {' '.join(have)}"


def dfs_level(source, program):
    """The bytes a level of the walk takes in an optimised Linux build (walk.h)."""
    with open(os.path.join(source, program, "walk.h"), encoding="utf-8") as f:
        m = re.search(r"dfs_level = \{(\d+),", f.read())
    return int(m.group(1)) if m else None


def level_bytes(f, m):
    have = dfs_level(f.source, m.group(1))
    if int(m.group(2)) != have:
        return f"{m.group(1)}/walk.h gives {have} bytes a level"


def deepest_stack(f, m):
    """The stacks of the deepest chain (max_q levels, plus 1 MiB), the recursing walks."""
    levels = f.max_q
    mib = [round((dfs_level(f.source, p) * levels + (1 << 20)) / (1 << 20))
           for p in ("treap_walk", "treap_walk_pruned", "sets_walk")]
    if (int(m.group(1)), int(m.group(2))) != (min(mib), max(mib)):
        return f"the walk.h figures give {min(mib)} to {max(mib)} MiB for {levels} levels"


CLAIMS = [
    ("a test cited with its gen call", r"(?<![\w/])(\d\d) \(`([a-z][\w -]*)`", cite_query),
    ("a split test cited with its description", r"(?<![\w/])split/(\d\d) \((?:`([^`]+)`|([^)`]+)\))",
     cite_split),
    ("a family's tests", r"`([a-z][\w-]*)` tests? ((?:\d\d(?:, | and | to ))*\d\d)\b", family_tests),
    ("the sizes of a set", r"(quick|small|full) set \((\d+) query and (\d+) split tests", set_sizes),
    ("the split tests of the full set", r"(\d+) `shuffle_split` tests", split_count),
    ("the split tests answered -1", r"the ([a-z]+) `-1` split tests", minus_one_count),
    ("a family named", r"`([a-z][\w-]*)` famil(?:y|ies)\b", a_family),
    ("the number of wrong solutions", r"(\d+) solutions: (\d+) wrong, (\d+) right-looking", wrong_count),
    ("a stated limit", r"^\| (query programs|`shuffle_split`) \| (\d+) s \| (\d+) MiB \|", stated_limit),
    ("the uid of a run under root", r"(\d{6,}) (?:\+|plus) (?:the launcher's|run-limited's) pid", uid_rule),
    ("the benchmark's date", r"(?:Figures of (\d{4}-\d\d-\d\d) \(`(bench/run[^`]*)`"
                             r"|`(bench/run[^`]*)` on (\d{4}-\d\d-\d\d))", bench_made),
    ("the benchmark's margin above the peak", r"within (\d+) MiB of address space above its peak",
     bench_above_peak),
    ("the benchmark's largest smallest address space", r"at most (\d+) MiB, for `(\w+)` on `([\w-]+)`",
     bench_smallest),
    ("a program's peak in the benchmark", r"`(\w+)` (?:peaks )?at (\d+) MiB \(`([\w-]+)`\)", bench_peak),
    ("the treap programs' peaks in the benchmark",
     r"\(`([\w-]+)`, `([\w-]+)`\) they peak at (\d+)-(\d+) MiB", bench_treap_range),
    ("the packages of a need", r"^\| `(\w+)`: [^|]*\| ([a-z0-9][a-z0-9 .+-]*[a-z0-9]) \|$", package_row),
    ("a walk's bytes a level", r"`(\w+)` (\d+) bytes a level", level_bytes),
    ("the stack of the deepest chain", r"(\d+) to\s+(\d+) MiB for the deepest chain", deepest_stack),
    ("the treap programs' peak in the benchmark", r"peak at (\d+) MiB of resident memory \(`([\w-]+)`",
     bench_treap_peak),
]


def whole_pages(facts, texts):
    """The claims that take a page whole: the table of the wrong solutions
    lists each one of solutions.txt with its verdict, and the page of gen
    names every family."""
    problems, table = [], {}
    for page, lines in texts.items():
        for number, line in lines:
            m = re.match(r"^\| `([\w-]+)`: [^|]*\| (AC|WA|TLE|MLE|RTE) \|", line)
            if m:
                table[m.group(1)] = (m.group(2), f"{page}:{number}")
    for name, verdict in sorted(facts.wrong.items()):
        if name not in table:
            problems.append(f"the table of the wrong solutions leaves out {name} ({verdict})")
        elif table[name][0] != verdict:
            problems.append(f"{table[name][1]}: {name} is {table[name][0]} there, {verdict} in solutions.txt")
    problems += [f"{where}: {name} is in no problem's wrong/solutions.txt"
                 for name, (_, where) in sorted(table.items()) if name not in facts.wrong]
    gen_page = "\n".join(line for _, line in texts.get("docs/making-tests.md", []))
    problems += [f"docs/making-tests.md does not name gen's family `{fam}`"
                 for fam in sorted(facts.families) if f"`{fam}`" not in gen_page]
    return problems


def prose(text):
    """(line number, line) of a page outside its fenced blocks; a line's
    end is joined to the next so that a claim may run across it."""
    lines, fence, out = text.split("\n"), None, []
    for i, line in enumerate(lines, 1):
        m = re.match(r"^(```+|~~~+)", line)
        if fence is None and m:
            fence = m.group(1)
        elif fence is not None and line.startswith(fence):
            fence = None
        elif fence is None:
            out.append((i, line))
    return out


def main():
    p = tree.parser("tests/docs/check_claims.py", __doc__, "python3 tests/docs/check_claims.py")
    source, bin_dir = tree.folders(p.parse_args())
    facts = Facts(source, bin_dir)
    pages = ["README.md"] + sorted("docs/" + n for n in os.listdir(os.path.join(source, "docs"))
                                   if n.endswith(".md"))
    found = {kind: 0 for kind, _, _ in CLAIMS}
    problems, texts = [], {}
    for page in pages:
        with open(os.path.join(source, page), encoding="utf-8") as f:
            lines = texts[page] = prose(f.read())
        for k, (number, line) in enumerate(lines):
            # A claim may run on to the next line of the paragraph (not of a table).
            follows = k + 1 < len(lines) and lines[k + 1][1].strip() and not line.startswith("|")
            joined = line + (" " + lines[k + 1][1].lstrip() if follows else "")
            for kind, pattern, check in CLAIMS:
                for m in re.finditer(pattern, joined, re.M):
                    if m.start() >= len(line):
                        continue
                    found[kind] += 1
                    fault = check(facts, m)
                    if fault:
                        problems.append(f"{page}:{number}: {m.group(0)!r}: {fault}")
    problems += whole_pages(facts, texts)
    problems += [f"no page states {kind} in the form that check_claims.py reads: state it so, "
                 "or drop its check" for kind, n in found.items() if n == 0]
    for line in problems:
        print(f"FAIL {line}")
    if not problems:
        print(f"check_claims.py: {sum(found.values())} claims of {len(found)} kinds hold")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
