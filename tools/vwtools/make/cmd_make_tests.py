"""make-tests: builds a complete test set, the way problem packages do.

Writes DIR/NN.in with its answer DIR/NN.ans (the bundled sample first, then
every family of gen that keeps the input contract with fixed seeds, small
to full size, then the setter's own tests of --add) and the shuffle_split
tests as DIR/split/NN.in and .ans.  Every input is checked by the
validator; every answer is made by one query program and checked against
every other one, and against brute where brute can replay the test; every
split answer is judged by check, so a -1 stands only where check's rule
proves that the array has no split.
DIR/tests.txt says how each test was made; DIR/SHA256SUMS holds the SHA-256
of every file make-tests wrote, so that a rebuild elsewhere can be checked
byte for byte (sha256sum -c SHA256SUMS).

With --package PKG it also writes the set as two problem packages of the
open format (legacy-icpc), PKG/versionwalks/ and PKG/tworings/ with a .zip
of each (the files at its root, as DOMjudge and Kattis import it), from the
programs' bundles and the validator sources of the build tree, with every
submission judged into the folder of its verdict; one line on standard
error for each run ("submission N of M (file), test: verdict (time)").  The
time limit (.timelimit, and time_multiplier in problem.yaml) comes from the
median of three timings of the accepted submissions.  The same two
problems go to PKG/cms/NAME/ (CMS's italy_yaml layout) and PKG/polygon/NAME/
(Polygon's package layout, with a .zip).  A solution left out of a package
is named on standard error and in the package's notes.  The statement's
problem.pdf is rendered by lualatex; without lualatex make-tests stops
before any work, saying how to install it, unless --no-statement-pdf is
given.

DIR/script.txt is the generation script: one line per test that gen made,
`gen FAMILY SEED N Q > NN` ("-" for a size gen picks), from which a system
of the testlib conventions rebuilds those tests itself.  A setter's test
with CR LF line ends is refused, as check-package refuses one in a package.

DIR may hold only what an earlier make-tests wrote there (unless --force).
The new set is made beside DIR and swapped in for the old one by one
rename, so that a judge reading DIR meanwhile sees one set or the other,
never a mix; a build that fails leaves the earlier set as it was, and the
staging folder of a make-tests that was killed is removed by the next.

Exit status: 0 done, 1 a test is invalid or the programs fail or disagree on
it, 2 usage error (nothing written), 3 make-tests could not do its work (a
file that could not be read or written, a program that could not start).
"""
import os
import sys

from .. import cli
from ..cli import ToolError
from ..proc import QUERY_PROGRAMS, find_bin
from . import testset
from .families import gen_families

PROG = "make-tests"
NEEDED = ["gen", "brute", "validate", "check", "shuffle_split"] + list(QUERY_PROGRAMS)


def arguments():
    p = cli.parser(PROG, __doc__.split("\n\n", 1)[1],
                   "make-tests tests --add my-tests/*.in --seeds 7,8")
    p.add_argument("dir", metavar="DIR", help="the folder of the test set (made if missing)")
    p.add_argument("--bin", metavar="DIR",
                   help="folder holding gen, brute, validate and the programs (default: "
                   "the folder of this tool if they are there, else build/release/bin)")
    p.add_argument("--quick", action="store_true",
                   help="only the small tests (a check that the build of a set works)")
    p.add_argument("--seeds", metavar="S,S...",
                   help="make each generated test once per seed of this list instead of with "
                   "its fixed seeds")
    p.add_argument("--add", metavar="FILE", nargs="+", action="extend", default=[],
                   help="the setter's own query tests, validated and answered like the "
                   "generated ones, after them")
    p.add_argument("--add-list", metavar="LIST", action="append", default=[],
                   help="a file naming query tests to add, one path a line (relative to the "
                   "list's folder; blank lines and lines starting with # are skipped)")
    p.add_argument("--add-split", metavar="FILE", nargs="+", action="extend", default=[],
                   help="the setter's own shuffle_split tests, after the generated ones")
    p.add_argument("--jobs", metavar="N", type=cli.count(1), default=len(os.sched_getaffinity(0)),
                   help="tests made (and, with --package, runs judged) at once (default: the number "
                   "of processors this process may run on)")
    p.add_argument("--package", metavar="PKG",
                   help="also write the set as problem packages into PKG (needs the build's "
                   "bundles/ and validators/ beside --bin)")
    p.add_argument("--wrong", metavar="WDIR",
                   help="with --package: the wrong and right-looking solutions, as make-wrong "
                   "wrote them into WDIR, go into the packages too")
    p.add_argument("--no-statement-pdf", action="store_true",
                   help="with --package: write the packages without problem.pdf (where LuaLaTeX is missing; "
                   "DOMjudge then shows teams no statement)")
    p.add_argument("--force", action="store_true",
                   help="build in DIR even though it holds files make-tests did not write; "
                   "they are left as they are and stay out of the manifest")
    return p


def seed_list(p, text):
    if text is None:
        return None
    seeds = []
    for s in text.split(","):
        try:
            seeds.append(cli.count(0, 2**64 - 1)(s))
        except Exception as e:
            p.error(f"--seeds: {e}")
    return seeds


def list_file(p, path):
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except OSError as e:
        p.error(f"--add-list: cannot read {path}: {e.strerror}")
    base = os.path.dirname(path)
    return [os.path.join(base, x.strip()) for x in lines if x.strip() and not x.startswith("#")]


def find_sample(here, source_dir):
    for d in (os.path.dirname(os.path.dirname(here)), source_dir):
        path = os.path.join(d, "samples", "walkthrough.in")
        if os.path.isfile(path):
            return path
    raise ToolError("the bundled sample samples/walkthrough.in is not found")


def main(here, source_dir, package):
    """The command; here is the folder of its entry point (bin/ or tools/make/), source_dir
    the source tree the build was configured from (where the bundled sample is), package the
    package writer that --package hands the finished set to."""
    p = arguments()
    a = p.parse_args()
    seeds = seed_list(p, a.seeds)
    added = list(a.add)
    for path in a.add_list:
        added += list_file(p, path)
    for path in added + a.add_split:
        if not os.path.isfile(path) or not os.access(path, os.R_OK):
            p.error(f"cannot read the test {path}")
        crlf = testset.carriage_return(path)
        if crlf:
            p.error(f"{path}: carriage return on line {crlf}; tests take LF line ends only, as "
                    f"check-package requires of a package (convert it: sed -i 's/\\r$//' {path})")
    if a.wrong and not a.package:
        p.error("--wrong needs --package")
    if a.no_statement_pdf and not a.package:
        p.error("--no-statement-pdf needs --package")
    try:
        bin_dir = find_bin(a.bin, here, NEEDED)
        old_own = testset.check_destination(a.dir, a.force)
        build_dir = os.path.dirname(bin_dir)
        if a.package:
            package.check_inputs(a.package, bin_dir, os.path.join(build_dir, "bundles"),
                                 os.path.join(build_dir, "validators"), a.wrong, not a.no_statement_pdf)
    except ToolError as e:
        if e.status != cli.USAGE:
            raise
        p.error(str(e))
    sample = find_sample(here, source_dir)
    tests = testset.plan(bin_dir, gen_families(bin_dir), sample, a.quick, seeds, added, a.add_split)
    def log(line):
        print(f"{PROG}: {line}", file=sys.stderr, flush=True)

    testset.build(a.dir, tests, bin_dir, old_own, log, a.jobs)
    print(f"{PROG}: wrote {len(tests)} tests to {a.dir}; manifest "
          f"{os.path.join(a.dir, testset.MANIFEST)}", file=sys.stderr)
    if a.package:
        made, caught = package.write(a.dir, [(t.name, t.kind, t.how) for t in tests], a.package, bin_dir,
                                     os.path.join(build_dir, "bundles"), os.path.join(build_dir, "validators"),
                                     os.path.dirname(sample), a.wrong, log, a.jobs, not a.no_statement_pdf)
        testset.note_catches(a.dir, tests, caught)
        print(f"{PROG}: wrote the packages {', '.join(made)} and their zips", file=sys.stderr)
    return 0

