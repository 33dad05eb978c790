#!/usr/bin/env python3
"""Checks programs compiled from the upload files against the CMake-built ones.

  reference  runs the CMake-built query programs once on every input (the
             end-to-end case tables, the deepest chain, the full-size random
             log) and keeps inputs and outputs in one folder
  compare    runs one compiled bundle on every kept input and compares its
             output with the kept output of the same program, byte for byte;
             a query program once more on the deepest chain with the stated
             memory limit as its address space and its stack, as judges and
             the format's verifier run it (a judge's compiler inlines one
             file otherwise than the build: its frames must fit the figures)
  wine-run   runs one Windows program under Wine as a filter (standard input
             to standard output), for test drivers that start programs
  wine-start makes the Wine prefix named by WINEPREFIX, once, and starts
             the one Wine server that every run of the checks talks to
  wine-stop  stops that server

A Windows program writes its standard output in text mode: every line must
end in CR LF, and the output is compared once the CRs are dropped.  Wine's
server outlives the program it starts and keeps whatever it inherited open,
so programs run with files, never pipes, on their standard streams.
"""

import argparse
import concurrent.futures
import os
import resource
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools"))
from vwtools.problems import limits  # noqa: E402
from vwtools.make import cases  # noqa: E402
from vwtools.proc import QUERY_PROGRAMS  # noqa: E402

QUERY = limits("query")

TIMEOUT = 300
# Generated inputs: the deepest version tree and the full-size random log.
GENERATED = (("chain", "1"), ("random", "1"))


class Failure(Exception):
    pass


def judge_limits():
    """In the child: the stated memory limit of the query task as its
    address-space and its stack limit."""
    limit = QUERY.memory_mib << 20
    for r in (resource.RLIMIT_AS, resource.RLIMIT_STACK):
        resource.setrlimit(r, (limit, limit))


def run(command, stdin_path, label, limited=False):
    """Runs command with stdin_path on standard input (under judge_limits
    when limited); returns (status, standard output bytes, start of standard
    error)."""
    with open(stdin_path, "rb") as i, tempfile.TemporaryFile() as o, tempfile.TemporaryFile() as e:
        try:
            status = subprocess.run(command, stdin=i, stdout=o, stderr=e, timeout=TIMEOUT,
                                    preexec_fn=judge_limits if limited else None).returncode
        except subprocess.TimeoutExpired:
            raise Failure(f"{label}: still running after {TIMEOUT} s") from None
        except OSError as err:
            raise Failure(f"{label}: cannot start {command[0]}: {err}") from None
        o.seek(0)
        e.seek(0)
        return status, o.read(), e.read(2000).decode(errors="replace")


def text_mode(out, label):
    """The output of a Windows program with CR LF line ends made LF; fails
    unless every line ends in CR LF and no other CR is there."""
    plain = out.replace(b"\r\n", b"\n")
    if b"\r" in plain or out.count(b"\n") != out.count(b"\r\n"):
        raise Failure(f"{label}: standard output is not in text mode (lines without CR LF)")
    return plain


def first_difference(got, want):
    a, b = got.split(b"\n"), want.split(b"\n")
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"line {i + 1}: {x[:60]!r}, want {y[:60]!r}"
    return f"{len(a) - 1} lines, want {len(b) - 1}"


def reference(args):
    ins = os.path.join(args.out, "in")
    if os.path.exists(args.out):
        shutil.rmtree(args.out)
    os.makedirs(ins)
    names = []
    for name, text, _ in cases.load(args.cases):
        with open(os.path.join(ins, name + ".in"), "w", encoding="utf-8") as f:
            f.write(text)
        names.append(name)
    for family, seed in GENERATED:
        name = f"gen_{family}_{seed}"
        with open(os.path.join(ins, name + ".in"), "wb") as f:
            if subprocess.run([os.path.join(args.bin, "gen"), family, seed], stdout=f).returncode != 0:
                raise Failure(f"gen {family} {seed} failed")
        names.append(name)

    def one(program, name):
        status, out, err = run([os.path.join(args.bin, program)], os.path.join(ins, name + ".in"),
                               f"{program} on {name}")
        if status != 0:
            raise Failure(f"{program} on {name}: exit status {status}\n{err}")
        with open(os.path.join(args.out, program, name + ".out"), "wb") as f:
            f.write(out)

    for program in args.programs:
        os.makedirs(os.path.join(args.out, program))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for job in [pool.submit(one, p, n) for p in args.programs for n in names]:
            job.result()
    print(f"{len(names)} inputs, outputs of {', '.join(args.programs)} kept in {args.out}")


def compare(args):
    ins = os.path.join(args.ref, "in")
    outs = os.path.join(args.ref, args.program)
    if not os.path.isdir(outs):
        raise Failure(f"no reference outputs of {args.program} in {args.ref}")
    command = ([args.wine] if args.wine else []) + [args.binary]
    failed = 0
    names = sorted(f[:-3] for f in os.listdir(ins) if f.endswith(".in"))
    if not names:
        raise Failure(f"no inputs in {ins}")
    runs = [(name, False) for name in names]
    if not args.wine and args.program in QUERY_PROGRAMS and "gen_chain_1" in names:
        runs.append(("gen_chain_1", True))
    for name, limited in runs:
        label = f"{os.path.basename(args.binary)} on {name}" + (
            f" with {QUERY.memory_mib} MiB of address space and stack" if limited else "")
        try:
            status, out, err = run(command, os.path.join(ins, name + ".in"), label, limited)
            if args.wine and status == 1 and not err:
                # A query program ends with a status other than 0 only
                # after a line on standard error: this end is Wine's own
                # (seen once on a loaded machine), and the run is made again
                # once, saying so.
                print(f"NOTE {label}: status 1 with nothing on standard error, from Wine: run again")
                status, out, err = run(command, os.path.join(ins, name + ".in"), label, limited)
            if status != 0:
                raise Failure(f"{label}: exit status {status}\n{err}")
            if args.wine:
                out = text_mode(out, label)
            with open(os.path.join(outs, name + ".out"), "rb") as f:
                want = f.read()
            if out != want:
                raise Failure(f"{label}: differs from the CMake-built {args.program}: "
                              + first_difference(out, want))
        except Failure as e:
            print(f"FAIL {e}")
            failed += 1
    print(f"{len(runs) - failed} passed, {failed} failed")
    if failed:
        sys.exit(1)


def wine_run(args):
    with tempfile.NamedTemporaryFile(delete=False) as i:
        shutil.copyfileobj(sys.stdin.buffer, i)
    try:
        status, out, err = run([args.wine, args.binary], i.name, os.path.basename(args.binary))
    finally:
        os.unlink(i.name)
    sys.stderr.write(err)
    sys.stdout.buffer.write(text_mode(out, os.path.basename(args.binary)))
    sys.exit(status)


def wineserver(args, *flags):
    """Runs the Wine server program of the prefix with flags; its status."""
    with tempfile.TemporaryFile() as log:
        try:
            return subprocess.run([args.wineserver, *flags], stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=log, timeout=TIMEOUT).returncode
        except subprocess.TimeoutExpired:
            raise Failure(f"{args.wineserver} {' '.join(flags)}: still running after {TIMEOUT} s") from None


def wine_start(args):
    """Makes the prefix unless it is there, then starts one Wine server for
    the whole run and has it start the prefix's services.

    A server started by the first program to need one stops the moment its
    last client does, and a program that connects just then is cut off
    ("recvmsg: Connection reset by peer"); this one stays until wine-stop,
    or 300 s after its last client if wine-stop never runs.  wineboot's own
    server is left to end by itself, as the setup's last steps do: stopped
    at once on a loaded machine, it cut them short (no COM port yet), and
    the first programs of the run, which made them again, all failed
    meanwhile ("File not found").  One program then starts the prefix's
    services before any check runs, rather than the first checks at once."""
    prefix = os.environ["WINEPREFIX"]
    made = False
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        with tempfile.TemporaryFile() as log:
            if subprocess.run([args.wine, "wineboot", "--init"], stdin=subprocess.DEVNULL, stdout=log,
                              stderr=log, timeout=TIMEOUT).returncode != 0:
                log.seek(0)
                raise Failure(f"wineboot --init failed:\n{log.read(2000).decode(errors='replace')}")
        wineserver(args, "-w")
        made = True
    wineserver(args, "-k")  # a server left by an earlier run (none: status 1)
    if wineserver(args, "-p300") != 0:
        raise Failure(f"{args.wineserver} -p300 could not start a server for {prefix}")
    # A program named by its Unix path, as every check's is; three tries,
    # for a setup that an earlier run cut short is made again meanwhile.
    shell = os.path.join(prefix, "drive_c", "windows", "system32", "cmd.exe")
    for attempt in range(3):
        with tempfile.NamedTemporaryFile() as empty:
            status, out, err = run([args.wine, shell, "/c", "echo", "ready"], empty.name, "cmd.exe under Wine")
        if status == 0 and out.strip() == b"ready":
            break
        print(f"the prefix's first program, {shell} /c echo ready, ends with status {status}: {out[:200]!r}\n{err}")
    else:
        raise Failure(f"no program runs in the prefix {prefix}")
    print(f"Wine prefix {prefix} {'made' if made else 'there already'}, its server and services started")


def wine_stop(args):
    status = wineserver(args, "-k")
    if status not in (0, 1):  # 1: no server was running
        raise Failure(f"{args.wineserver} -k ends with status {status}")
    print("Wine server stopped" if status == 0 else "no Wine server was running")


def main():
    p = argparse.ArgumentParser(
        prog="check_bundle.py",
        description="Checks programs compiled from the upload files against the CMake-built ones.",
        epilog="example: check_bundle.py compare --ref build/release/tests/bundles/reference "
               "--program treap_walk build/release/tests/bundles/gcc/treap_walk")
    sub = p.add_subparsers(dest="command", required=True)
    r = sub.add_parser("reference", help="keep inputs and the CMake-built programs' outputs")
    r.add_argument("--bin", required=True, help="folder of the CMake-built programs and gen")
    r.add_argument("--cases", required=True, help="folder of the .cases tables")
    r.add_argument("--out", required=True, help="folder to write (emptied first)")
    r.add_argument("programs", nargs="+", metavar="PROGRAM")
    c = sub.add_parser("compare", help="run one compiled bundle on the kept inputs")
    c.add_argument("--ref", required=True, help="folder written by reference")
    c.add_argument("--program", required=True, help="which program the binary is")
    c.add_argument("--wine", help="run the binary under this Wine loader (Windows program)")
    c.add_argument("binary")
    w = sub.add_parser("wine-run", help="run a Windows program as a filter, CRs dropped")
    w.add_argument("--wine", required=True)
    w.add_argument("binary")
    x = sub.add_parser("wine-start", help="make the prefix named by WINEPREFIX unless it is there, "
                       "and start its Wine server for the run")
    x.add_argument("--wine", required=True)
    x.add_argument("--wineserver", required=True)
    y = sub.add_parser("wine-stop", help="stop the Wine server of the prefix named by WINEPREFIX")
    y.add_argument("--wineserver", required=True)
    args = p.parse_args()

    if args.command == "reference":
        for tool in ["gen", *args.programs]:
            if not os.access(os.path.join(args.bin, tool), os.X_OK):
                p.error(f"{os.path.join(args.bin, tool)} is not an executable")
        if not os.path.isdir(args.cases):
            p.error(f"--cases {args.cases} is not a folder")
    if args.command in ("compare", "wine-run") and not os.path.isfile(args.binary):
        p.error(f"{args.binary} does not exist")
    if (getattr(args, "wine", None) or getattr(args, "wineserver", None)) and not os.environ.get("WINEPREFIX"):
        p.error("WINEPREFIX is not set: Wine would use the prefix in the home folder")
    try:
        {"reference": reference, "compare": compare, "wine-run": wine_run,
         "wine-start": wine_start, "wine-stop": wine_stop}[args.command](args)
    except (Failure, OSError) as e:
        print(f"check_bundle.py: {e}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
