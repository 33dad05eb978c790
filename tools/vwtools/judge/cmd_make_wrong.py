"""make-wrong: writes the wrong solutions of each problem's wrong/ folder (and the
right-looking ones), each the upload bundle of a real program with one patch applied, as
OUT/<verdict folder>/<name>.cpp, where judge files it by the verdict it must
get."""

import argparse
import os
import shutil
import subprocess
import sys


from .. import cli, problems
from .package.expected import FOLDERS

FOLDER_OF = {v: k for k, v in FOLDERS.items()}


class Failure(Exception):
    pass


def first_dir(candidates, wanted):
    for d in candidates:
        if d and os.path.exists(os.path.join(d, wanted)):
            return os.path.realpath(d)
    return None


def read_table(path: str, programs: tuple[str, ...] | list[str]) -> list[list[str]]:
    """(name, verdict, what) rows of a problem's solutions.txt, each a change
    to one of programs."""
    rows = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [x.strip() for x in line.split("|")]
            if len(fields) != 3 or fields[1] not in FOLDER_OF or fields[0].split("-")[0] not in programs:
                raise Failure(f"{path}:{number}: want 'PROGRAM-NAME | VERDICT | what it does'")
            rows.append(fields)
    return rows


def write_one(wrong_dir, bundles, name, verdict, out):
    """Patches a copy of the program's bundle into OUT/<folder>/<name>.cpp."""
    program = name.split("-")[0]
    bundle = os.path.join(bundles, program + ".cpp")
    patch = os.path.join(wrong_dir, name + ".patch")
    target = os.path.join(out, FOLDER_OF[verdict], name + ".cpp")
    with open(patch, "rb") as f:
        done = subprocess.run(["patch", "--batch", "--no-backup-if-mismatch", "--reject-file=-", "-o", target, bundle],
                              stdin=f, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        raise Failure(f"{patch} no longer applies to {bundle}:\n  "
                      + done.stdout.decode(errors="replace").strip().replace("\n", "\n  "))
    return target


def main(here, source_dir):
    """The command; here is the folder of its entry point (bin/ or tools/judge/), source_dir
    the source tree the build was configured from."""
    p = argparse.ArgumentParser(
        prog="make-wrong", usage="%(prog)s [options] OUT",
        description="Writes every solution listed in a problem's wrong/solutions.txt "
                    "(problems/NAME/wrong/), the bundle of its "
                    "program with NAME.patch applied, as OUT/<folder of its expected verdict>/NAME.cpp "
                    "(accepted/, wrong_answer/, time_limit_exceeded/, ...), ready for judge, "
                    "which compiles them.",
        epilog="Example:\n  make-wrong /tmp/wrong && judge -j 4 tests /tmp/wrong/*/*.cpp",
        formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("out", metavar="OUT", help="folder to write into (its verdict folders are replaced)")
    p.add_argument("--only", metavar="NAME,...", help="write only these solutions")
    p.add_argument("--bundles", metavar="DIR",
                   help="folder of the programs' bundles (default: the build's bundles/ beside this "
                        "tool's bin/, else build/release/bundles in the source tree)")
    args = p.parse_args()
    try:
        tables = []
        for name in problems.NAMES:
            p = problems.load(name)
            wrong_dir = first_dir([os.path.join(source_dir, "problems", name, "wrong"), p.path("wrong")],
                                  "solutions.txt")
            if not wrong_dir:
                raise Failure(f"no wrong/solutions.txt in {p.folder} or in the source tree")
            tables.append((wrong_dir, p.programs))
        bundles = first_dir([args.bundles] if args.bundles else
                            [os.path.join(here, "..", "bundles"), os.path.join(here, "..", "..", "build", "release", "bundles")],
                            "treap_walk.cpp")
        if not bundles:
            raise Failure(f"no bundles in {args.bundles}" if args.bundles else
                          "no bundles found; build them first (cmake --build --preset release --target bundles)")
        rows = [(*row, wrong_dir) for wrong_dir, programs in tables
                for row in read_table(os.path.join(wrong_dir, "solutions.txt"), programs)]
        if args.only:
            wanted = args.only.split(",")
            unknown = sorted(set(wanted) - {r[0] for r in rows})
            if unknown:
                p.print_usage(sys.stderr)
                print(f"make-wrong: no such solution: {', '.join(unknown)}", file=sys.stderr)
                return 2
            rows = [r for r in rows if r[0] in wanted]
        if not shutil.which("patch"):
            raise Failure("the patch program is missing")
        for folder in FOLDERS:
            shutil.rmtree(os.path.join(args.out, folder), ignore_errors=True)
        for verdict in {r[1] for r in rows}:
            os.makedirs(os.path.join(args.out, FOLDER_OF[verdict]), exist_ok=True)
        failed = 0
        for name, verdict, _, wrong_dir in rows:
            try:
                print(f"make-wrong: {write_one(wrong_dir, bundles, name, verdict, args.out)}", file=sys.stderr)
            except Failure as e:
                print(f"make-wrong: {e}", file=sys.stderr)
                failed += 1
    except Failure as e:
        print(f"make-wrong: {e}", file=sys.stderr)
        return 1
    except (OSError, cli.ToolError) as e:
        print(f"make-wrong: {cli.message(e)}", file=sys.stderr)
        return 1
    return 1 if failed else 0
