"""The test set of make-tests: what it holds, how each test is made and
answered, and how a folder is brought from its old set to the new one.

A test set is a list of Test rows.  build() makes every input, validates it,
answers it (a query test by every query program, and brute where it can
replay the test; a split test by shuffle_split, its output judged by check,
so a -1 stands only where check's rule proves that no split exists) and
writes it into a staging folder beside the destination; only when the whole
set is made is it swapped in for the old one by one rename (set_swap).  So
a failed build leaves the old set as it was, a smaller set never leaves
stale tests behind, and a judge reading the folder during a rebuild never
pairs a new input with an old answer.

The destination's manifest SHA256SUMS names the files make-tests wrote
there; any other file is the setter's, never listed and never removed.
Writers of other layouts (a problem package) take the rows that build()
returns: each has its name, its kind, how it was made and its two files.
"""
import concurrent.futures
import hashlib
import os

from .. import files
from ..cli import FOUND, USAGE, ToolError
from .families import OUTSIDE_CONTRACT, brute_can_replay, small_size
from . import set_swap, split_check
from .rows import QUERY_ROWS, SPLIT_QUICK, SPLIT_ROWS
from ..proc import QUERY_PROGRAMS, run

MANIFEST = "SHA256SUMS"
LISTING = "tests.txt"
# The generation script: one line per test that gen made, the way systems of
# the testlib conventions describe a set they build themselves.
SCRIPT = "script.txt"

class Test:
    """One test: name ("07", "split/02"), kind ("query" or "split"), how it
    is described in tests.txt (with the edge it aims at in brackets, if
    any), a maker of its input, whether brute checks it, and the gen
    arguments that make it (None for a test not made by gen).  build()
    fills in data and answer."""

    def __init__(self, kind, how, make, brute=False, added=False, gen_args=None):
        self.kind, self.how, self.make, self.brute = kind, how, make, brute
        self.added, self.gen_args = added, gen_args
        self.name = self.data = self.answer = None


def _with_note(how, note):
    return f"{how} ({note})" if note else how


def gen_test(bin_dir, args, brute, note=""):
    return Test("query", _with_note("gen " + " ".join(args), note),
                lambda: generate(bin_dir, args), brute, gen_args=args)


def generate(bin_dir, args):
    r = run([os.path.join(bin_dir, "gen")] + args)
    if not r.ok or not r.out:
        raise ToolError(f"gen {' '.join(args)} made no test "
                        f"({r.why() if not r.ok else 'no output'}): {r.err_head()}")
    return r.out


def read_input(path):
    def make():
        try:
            with open(path, "rb") as f:
                return f.read()
        except OSError as e:
            raise ToolError(f"cannot read {path}: {e.strerror}")
    return make


def query_rows(families: list[str], quick: bool,
               seeds: list[int] | None) -> list[tuple[list[str], bool, str]]:
    """The gen rows of the set as (args, brute, note): the fixed rows, then a
    small and a full row for every family of gen that keeps the contract and
    has no row yet.  With seeds, each distinct (family, sizes) row is made
    once per seed instead of with its fixed seed."""
    rows = [(args.split(), check, note) for args, check, note in QUERY_ROWS]
    covered = {args[0] for args, _, _ in rows}
    extra_small, extra_full = [], []
    for fam in families:
        if fam in covered or fam in OUTSIDE_CONTRACT:
            continue
        size, _ = small_size(fam)
        extra_small.append(([fam, "1"] + ([str(v) for v in size] if size else []), "brute", ""))
        extra_full.append(([fam, "1"], "full", ""))
    brute_rows = [r for r in rows if r[1] == "brute"] + extra_small
    full_rows = [r for r in rows if r[1] == "full"] + extra_full
    rows = brute_rows + ([] if quick else full_rows)
    if seeds:
        shapes = []
        for args, check, note in rows:
            shape = (args[0], tuple(args[2:]), check, note)
            if shape not in shapes:
                shapes.append(shape)
        rows = [([fam, str(s)] + list(sizes), check, note) for fam, sizes, check, note in shapes
                for s in seeds]
    return [(args, check == "brute", note) for args, check, note in rows]


def plan(bin_dir: str, families: list[str], sample: str, quick: bool, seeds: list[int] | None = None,
         added: list[str] | tuple = (), added_split: list[str] | tuple = ()) -> list[Test]:
    """Every test of the set, in order; names are given by position."""
    queries = [Test("query", "samples/walkthrough.in (the walkthrough)", read_input(sample), True)]
    queries += [gen_test(bin_dir, args, brute, note) for args, brute, note in query_rows(families, quick, seeds)]
    queries += [Test("query", f"added {p}", read_input(p), None, True) for p in added]
    splits = [Test("split", _with_note(what, note), make) if callable(make) else
              Test("split", _with_note("gen " + " ".join(make), note), lambda make=make: generate(bin_dir, make),
                   gen_args=make)
              for what, note, make in SPLIT_ROWS[:SPLIT_QUICK if quick else None]]
    splits += [Test("split", f"added {p}", read_input(p), added=True) for p in added_split]
    for i, t in enumerate(queries, 1):
        t.name = f"{i:02d}"
    for i, t in enumerate(splits, 1):
        t.name = f"split/{i:02d}"
    return queries + splits


def validate(bin_dir, t):
    # The tests the set makes itself keep the official layout; a setter's own
    # are held to the contract only.
    layout = [] if t.added else ["--strict"]
    r = run([os.path.join(bin_dir, "validate"), *layout, t.kind], t.data)
    if not r.ok:
        msg = (r.out + r.err).decode(errors="replace").strip()
        raise ToolError(f"{t.name} ({t.how}): not a valid test: {msg}", FOUND)


def answer(bin_dir, t):
    """The test's answer; a program that fails or disagrees stops the build."""
    def program(name):
        r = run([os.path.join(bin_dir, name)], t.data)
        if not r.ok:
            raise ToolError(f"{t.name} ({t.how}): {name} failed ({r.why()}): {r.err_head()}", FOUND)
        return r.out

    if t.kind == "split":
        out = program("shuffle_split")
        if not out.strip():
            raise ToolError(f"{t.name} ({t.how}): shuffle_split printed nothing", FOUND)
        accepted, reason = split_check.judge(bin_dir, t.data, out)
        if accepted:
            return out
        if out.strip() == b"-1":
            raise ToolError(f"{t.name} ({t.how}): a split exists, but shuffle_split's search did "
                            f"not find one within its time budget and printed -1 (check: {reason}); "
                            "such a test has no fixed answer", FOUND)
        raise ToolError(f"{t.name} ({t.how}): check refuses shuffle_split's split: {reason}", FOUND)
    first = program(QUERY_PROGRAMS[0])
    others = list(QUERY_PROGRAMS[1:])
    brute = t.brute
    if brute is None:  # an added test: brute checks it where it can
        n, q = (int(v) for v in t.data.split(None, 2)[:2])
        brute = brute_can_replay(n, q)
    for name in others + (["brute"] if brute else []):
        if program(name) != first:
            raise ToolError(f"{t.name} ({t.how}): {name} disagrees with {QUERY_PROGRAMS[0]}", FOUND)
    return first


def own_files(out):
    """The files that the manifest in out says make-tests wrote, with the
    manifest itself; None when out has no manifest of make-tests."""
    path = os.path.join(out, MANIFEST)
    if not os.path.exists(path):
        return set()
    own = {MANIFEST}
    try:
        with open(path, "rb") as f:
            for line in f.read().decode().splitlines():
                digest, sep, name = line.partition("  ")
                if not sep or len(digest) != 64:
                    return None
                own.add(name)
    except (OSError, UnicodeDecodeError):
        return None
    return own


def foreign_files(out, own):
    """Files under out that make-tests did not write (sorted)."""
    found = []
    for root, dirs, names in os.walk(out):
        dirs[:] = [d for d in dirs if not d.startswith(set_swap.OLD_STAGING)]
        for n in names:
            rel = os.path.relpath(os.path.join(root, n), out)
            if own is None or rel not in own:
                found.append(rel)
    return sorted(found)


def check_destination(out, force):
    """Before any work: out must be a folder (or not exist yet), hold no
    file that make-tests did not write unless force; returns own files."""
    if os.path.exists(out) and not os.path.isdir(out):
        raise ToolError(f"{out} is not a folder", USAGE)
    if not os.path.exists(out):
        return set()
    own = own_files(out)
    foreign = foreign_files(out, own)
    if foreign and not force:
        more = f" and {len(foreign) - 1} more" if len(foreign) > 1 else ""
        raise ToolError(f"{out} holds files that make-tests did not write ({foreign[0]}{more}); "
                        "give --force to build there anyway, leaving them as they are", USAGE)
    return own or set()


def listing_line(t, caught=()):
    """The line of tests.txt on t: its name, how it was made and, once the
    wrong solutions have been judged, the ones it catches."""
    return f"{t.name}: {t.how}" + (f"; catches {', '.join(caught)}" if caught else "") + "\n"


def script_line(t):
    """t's line of the generation script: gen FAMILY SEED N Q > NAME, "-" for
    a size that gen picks itself."""
    args = list(t.gen_args) + ["-"] * (4 - len(t.gen_args))
    return f"gen {' '.join(args)} > {t.name}\n"


def write_test(t, put, listing, log):
    put(t.name + ".in", t.data)
    put(t.name + ".ans", t.answer)
    t.data = None  # the full set need not stay in memory
    listing.append(listing_line(t))
    log(f"{t.name} {t.how}")


def note_catches(out, tests, caught):
    """Rewrites out/tests.txt with the wrong solutions each test catches
    ({test name: ["name (verdict)", ...]}, as judging them found) and its
    line of the manifest.  Which tests catch a solution too slow for the
    limit depends on the machine, so in a set made with the wrong solutions
    tests.txt is the one file that another machine may make otherwise."""
    data = "".join(listing_line(t, caught.get(t.name, ())) for t in tests).encode()
    files.replace(os.path.join(out, LISTING), data)
    path = os.path.join(out, MANIFEST)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise ToolError(f"cannot read {path}: {e.strerror}")
    digest = hashlib.sha256(data).hexdigest()
    lines = [f"{digest}  {LISTING}" if line.endswith(f"  {LISTING}") else line for line in lines]
    files.replace(path, "".join(line + "\n" for line in lines).encode())


def prepare(bin_dir, t):
    """Makes, validates and answers one test."""
    if not t.added:
        t.data = t.make()
        validate(bin_dir, t)
    t.answer = answer(bin_dir, t)
    return t


def build(out: str, tests: list[Test], bin_dir: str, old_own: set[str], log, jobs: int = 1) -> list[Test]:
    """Makes, checks and writes every test; returns the tests.  The setter's
    tests are read and validated first, so that a bad test stops the build
    before the long part.  The set is made whole in a staging folder beside
    out and swapped in by one rename (set_swap), with the files of out that
    make-tests did not write (old_own says which it did) linked into it."""
    for t in tests:
        if t.added:
            t.data = t.make()
            validate(bin_dir, t)
    kept = foreign_files(out, old_own) if os.path.isdir(out) else []
    for rel in kept:
        if rel in {os.path.dirname(t.name) for t in tests}:
            raise ToolError(f"{os.path.join(out, rel)} is in the way of the set's folder {rel}/")
    set_swap.clean_stale(out, log)
    with set_swap.Staging(out) as stage:
        written = {}

        def put(rel, data):
            path = os.path.join(stage.new, rel)
            files.mkdirs(os.path.dirname(path))
            files.write(path, data, shown=os.path.join(out, rel))
            written[rel] = hashlib.sha256(data).hexdigest()

        for sub in sorted({os.path.dirname(t.name) for t in tests} - {""}):
            files.mkdirs(os.path.join(stage.new, sub))
        listing = []
        # Tests are made jobs at a time and written in order, so the first
        # failing test in order is the one reported.
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for i in range(0, len(tests), jobs):
                for t in pool.map(lambda t: prepare(bin_dir, t), tests[i:i + jobs]):
                    write_test(t, put, listing, log)
        put(LISTING, "".join(listing).encode())
        put(SCRIPT, "".join(script_line(t) for t in tests if t.gen_args).encode())
        manifest = "".join(f"{written[rel]}  {rel}\n" for rel in sorted(written))
        files.write(os.path.join(stage.new, MANIFEST), manifest.encode(), shown=os.path.join(out, MANIFEST))
        stage.keep([rel for rel in kept if rel not in written and rel != MANIFEST])
        stage.swap()
    return tests


def carriage_return(path):
    """The first line of the file at path that holds a CR, or 0."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return 0
    at = data.find(b"\r")
    return data[:at].count(b"\n") + 1 if at >= 0 else 0
