"""A package's directory program (a validator: its files, a build script, a
run script) built and run in run-limited's box, as submissions run: it
sees the system folders and a scratch copy of its own folder, runs
unprivileged, cannot write outside its scratch folder, and every process
it leaves (a daemon that calls setsid, say) is ended with it.

The box holds one file of the caller's, the program; so each run packs
one: a shell header and, after it, a tar of the program's folder (p/) and
of the files the run is given (f/in, f/ans).  The header unpacks it in the
scratch folder and runs build (then packs p/ again on standard output,
which judge unpacks as the built folder) or run (then packs the feedback
folder fb/ on standard output), or run interactively (its standard
output the submission's input; then the feedback folder, with the run's
messages as fb/.stderr, is packed on standard error).  Unpacking takes regular files and folders
below its own folder only (no link, no device).  Costs a tar of the
program's folder and a box per run: about 50 ms more than the run script
alone (85 ms against 32 ms for an input validator of the split task);
verified by tests/judge/check_boxed_tools.py."""

import os
import shutil
import tarfile
import tempfile

from . import package_files
from ..run import bounded, box_run, shown_text
from ..run.judging import JudgeError

# Bounds on a build script, and on one run of a validator on one test.
BUILD_TIMEOUT_S = 300
VALIDATOR_TIMEOUT_S = 60
# Shell, tar and the compiler's processes, or the run script and its program.
PROCESSES = 16
ADDRESS_SPACE_MIB = 2048
FILE_MIB = 256
SCRATCH_MIB = 1024
# The arguments of run that name the files the run is given: the test's
# input and answer and the feedback folder.
INPUT, ANSWER, FEEDBACK = "@in", "@ans", "@fb"

_HEADER = """#!/bin/sh
# A package's program and its files, packed after this header for one run.
mode=$1; shift; top=$PWD
mkdir fb && tail -n +{start} "$0" | tar -xf - --no-same-owner || exit 125
for a; do shift; case $a in @in) a=$top/f/in;; @ans) a=$top/f/ans;; @fb) a=$top/fb/;; esac; set -- "$@" "$a"; done
cd p || exit 125
if [ "$mode" = build ]; then ./build >&2 || exit $?; exec tar -cf - .; fi
if [ "$mode" = interact ]; then ./run "$@" 2>"$top/fb/.stderr"; s=$?; exec 1>&-; cd "$top" && tar -cf - fb >&2 || exit 125; exit $s; fi
./run "$@" >&2; s=$?; cd "$top" && tar -cf - fb || exit 125; exit $s
"""
HEADER = _HEADER.replace("{start}", str(_HEADER.count("\n") + 1)).encode()


class Built:
    """A directory program ready to run: its folder (built when it has a
    build script), its name for messages and the folders outside the
    system folders that its box must show (a runtime's configuration)."""

    def __init__(self, folder, name, shown=()):
        self.folder, self.name, self.shown = folder, name, tuple(shown)


def _anonymous(info):
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    return info


def _pack(path, folder, given=()):
    """Writes the packed program at path: the header, then a tar of folder
    as p/ and of each (file, name) of given as f/name."""
    with open(path, "wb") as f:
        f.write(HEADER)
        with tarfile.open(fileobj=f, mode="w|") as t:
            t.add(folder, arcname="p", filter=_anonymous)
            for src, name in given:
                t.add(src, arcname="f/" + name, filter=_anonymous)
    os.chmod(path, 0o755)


def _unpack(archive, dst, what):
    """Unpacks a run's tar into dst: regular files and folders only, each
    below dst, no owner kept, writable by the caller alone."""
    try:
        with tarfile.open(archive, mode="r:") as t:
            members = t.getmembers()
            for m in members:
                parts = os.path.normpath(m.name).split(os.sep)
                if not (m.isfile() or m.isdir()) or os.path.isabs(m.name) or ".." in parts:
                    raise JudgeError(f"{what}: its result holds {m.name!r}, which is not a file or folder below "
                                     "its own")
                m.mode &= 0o755
                m.uid = m.gid = os.getuid()
            t.extractall(dst, members=members, numeric_owner=True)
    except (tarfile.TarError, OSError) as e:
        raise JudgeError(f"{what}: its result cannot be unpacked: {e}") from None


def _run(bin_dir, work, argv_tail, folder, given, stdin_path, seconds, hidden, what, shown=(), lenient=False):
    """One boxed run of the program in folder; returns its BoxRun (one that
    did not finish in time a JudgeError unless lenient)."""
    place = tempfile.mkdtemp(prefix="box-", dir=work)
    packed = os.path.join(place, "packed")
    _pack(packed, folder, given)
    limits = box_run.BoxLimits(seconds, ADDRESS_SPACE_MIB, FILE_MIB, SCRATCH_MIB, PROCESSES)
    try:
        r = box_run.run(bin_dir, [packed] + argv_tail, limits, os.path.join(place, "run"), stdin_path, hidden, shown)
    except bounded.TimedOut:
        r = box_run.BoxRun("wall", "", "")
    if r.timed_out() and not lenient:
        raise JudgeError(f"{what}: did not finish in {seconds:g} s, killed")
    return r


class BuildFailed(Exception):
    """A build script that failed: how it ended, and its messages."""

    def __init__(self, kind, messages):
        super().__init__(kind)
        self.kind, self.messages = kind, messages


def built_folder(bin_dir, src, work, hidden=(), shown=(), name=None, seconds=None):
    """Copies the directory program src below work (its regular files and
    folders alone: package_files), runs its build script (if any) in the
    box, for seconds (BUILD_TIMEOUT_S if None), and returns the built
    folder.  A build that fails raises BuildFailed with its
    messages (standard error, 64 KiB at most)."""
    seconds = seconds or BUILD_TIMEOUT_S
    name = name or os.path.basename(os.path.normpath(src))
    dst = tempfile.mkdtemp(prefix=name + "-", dir=work)
    if not os.path.exists(os.path.join(src, "build")):
        try:
            package_files.copy_tree(src, dst)
        except OSError as e:
            raise JudgeError(f"{shown_text.name(src)}: cannot be copied: {e.strerror or e}") from None
        return dst
    what = f"{src}/build"
    r = _run(bin_dir, work, ["build"], src, (), None, seconds, hidden, what, shown, lenient=True)
    if r.timed_out():
        raise BuildFailed(f"did not finish in {seconds:g} s, killed", b"")
    if r.status() != 0:
        with open(r.err, "rb") as f:
            raise BuildFailed(r.kind, f.read(64 * 1024))
    _unpack(r.out, dst, what)
    return dst


def build(bin_dir, src, work, hidden=(), shown=(), name=None):
    """built_folder() of src as a directory program with a run script,
    returned Built.  A failed build is a JudgeError with the script's last
    messages."""
    name = name or os.path.basename(os.path.normpath(src))
    try:
        dst = built_folder(bin_dir, src, work, hidden, shown, name)
    except BuildFailed as e:
        if not e.messages and e.kind.startswith("did not finish"):
            raise JudgeError(f"{src}/build: {e.kind}") from None
        text = shown_text.escaped(e.messages[-400:].decode(errors="replace").strip())
        raise JudgeError(f"{src}: build failed ({e.kind}): {text}") from None
    if not os.access(os.path.join(dst, "run"), os.X_OK):
        raise JudgeError(f"{src}: no executable run script after the build")
    return Built(dst, name, shown)


def run(bin_dir, prog, args, stdin_path, work, what, test=None, feedback=None, hidden=()):
    """Runs prog's run script with args (INPUT, ANSWER and FEEDBACK stand
    for the test's input and answer and the feedback folder) on stdin_path,
    in the box; the feedback folder's files are copied to feedback.
    Returns (exit status, its messages escaped); for a run killed (by a
    signal), None and messages that begin with run-limited's "signal N"."""
    given = [(test.input, "in"), (test.answer, "ans")] if test is not None else []
    r = _run(bin_dir, work, ["run"] + list(args), prog.folder, given, stdin_path, VALIDATOR_TIMEOUT_S, hidden, what,
             prog.shown)
    status = r.status()
    if feedback is not None and status not in (None, 125):
        fb = tempfile.mkdtemp(prefix="fb-", dir=work)
        _unpack(r.out, fb, what)
        shutil.copytree(os.path.join(fb, "fb"), feedback, dirs_exist_ok=True)
    return status, (f"{r.kind}: " if status is None else "") + shown_text.tail(r.err, 300)


def start_interactive(bin_dir, prog, args, test, work, streams, seconds, hidden=()):
    """Starts prog's run script with args as run() does, its standard input
    and output the open files of streams (input, output): an interactive
    validator talking to a submission.  Returns (the run-limited Popen,
    finish(feedback)), finish waiting for it, copying its feedback folder
    to feedback and returning (exit status or None, its messages escaped,
    run-limited's end)."""
    place = tempfile.mkdtemp(prefix="box-", dir=work)
    packed = os.path.join(place, "packed")
    _pack(packed, prog.folder, [(test.input, "in"), (test.answer, "ans")])
    limits = box_run.BoxLimits(seconds, ADDRESS_SPACE_MIB, FILE_MIB, SCRATCH_MIB, PROCESSES)
    p, wait = box_run.run(bin_dir, [packed, "interact"] + list(args), limits, os.path.join(place, "run"), None,
                          hidden, prog.shown, streams=streams)

    def finish(feedback):
        try:
            r = wait()
        except bounded.TimedOut:
            return None, "", "wall"
        status, said = r.status(), ""
        if status not in (None, 125):
            fb = tempfile.mkdtemp(prefix="fb-", dir=work)
            _unpack(r.err, fb, f"output validator {prog.name}")
            said = shown_text.tail(os.path.join(fb, "fb", ".stderr"), 300)
            os.remove(os.path.join(fb, "fb", ".stderr"))
            shutil.copytree(os.path.join(fb, "fb"), feedback, dirs_exist_ok=True)
        elif status is None:
            said = f"{r.kind}: "
        return status, said, r.kind
    return p, finish
