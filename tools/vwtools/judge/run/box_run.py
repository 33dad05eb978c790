"""One run of a program judge does not trust beyond a solution (the compiler
on a submission, a package's build script or validator) through
run-limited: its box shows the system folders, the program and an empty
scratch /tmp, its working folder; the program runs unprivileged, its
processes ended with it; processor time, wall-clock time, address space,
file size and processes bounded.  Where the machine gives no user
namespaces, run-limited runs it unboxed in `folder`, the other bounds
holding.  Costs one run-limited start per run (about 35 ms here, against
seconds for a compilation); verified by tests/judge/check_boxed_tools.py."""

import os
from dataclasses import dataclass

from . import bounded, shown_text
from .judging import GUARD_MARGIN_S, JudgeError, read_result

# The box's system folders: a folder holding one of them is never covered.
SYSTEM_FOLDERS = ("/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32")


@dataclass(frozen=True)
class BoxLimits:
    seconds: float            # processor time of every process, and wall-clock time
    address_space_mib: int    # RLIMIT_AS of each process
    file_mib: int             # RLIMIT_FSIZE: every file written, standard output included
    scratch_mib: int          # the scratch folder
    processes: int            # processes and threads at a time


@dataclass(frozen=True)
class BoxRun:
    kind: str                 # run-limited's end: "exit N", "signal N", "cpu-limit", "wall"
    out: str                  # the files of standard output and error
    err: str

    def timed_out(self):
        return self.kind in ("cpu-limit", "wall")

    def status(self):
        """The exit status, or None for a run ended by a signal or a limit."""
        return int(self.kind.split()[1]) if self.kind.startswith("exit") else None


def run(bin_dir, argv, limits, folder, stdin_path=None, hidden=(), shown=(), streams=None):
    """Runs argv (its program a file) in the box, standard input from
    stdin_path (or nothing), standard output and error into folder/out and
    folder/err; folder (made here, mode 0700) also holds the result and
    folder/work, the working folder of an unboxed run; the box also shows
    the folders of shown, read-only.  Raises JudgeError when run-limited
    cannot run it, bounded.TimedOut when judge's guard ends it.  With
    streams, the open files (input, output) for standard input and output:
    returns at once (the Popen, a function that waits for it and returns the
    BoxRun)."""
    os.makedirs(folder, mode=0o700)
    out, err, result = (os.path.join(folder, n) for n in ("out", "err", "result"))
    # Reached through folder alone (0700), so open to the run's own user,
    # whoever run-limited runs an unboxed program as.
    work = os.path.join(folder, "work")
    os.mkdir(work)
    os.chmod(work, 0o777)
    cmd = [os.path.join(bin_dir, "run-limited"), "--cpu", str(limits.seconds), "--wall", str(limits.seconds),
           "--as", str(limits.address_space_mib), "--fsize", str(limits.file_mib),
           "--scratch", str(limits.scratch_mib), "--processes", str(limits.processes)]
    for h in sorted({os.path.abspath(folder), *map(os.path.abspath, hidden)}):
        if _coverable(h):
            cmd += ["--hide", h]
    for s in shown:
        cmd += ["--show", s]
    cmd += [result] + list(argv)
    if streams is not None:
        with open(err, "wb") as e:
            p = bounded.start(cmd, stdin=streams[0], stdout=streams[1], stderr=e, cwd=work)
        return p, lambda: _ended(p, limits, argv, result, out, err)
    with open(stdin_path or os.devnull, "rb") as i, open(out, "wb") as o, open(err, "wb") as e:
        p = bounded.start(cmd, stdin=i, stdout=o, stderr=e, cwd=work)
    return _ended(p, limits, argv, result, out, err)


def _ended(p, limits, argv, result, out, err):
    """The BoxRun of the run-limited p, once it has ended (waited for here)."""
    status = bounded.wait(p, limits.seconds + GUARD_MARGIN_S)
    if status != 0:
        raise JudgeError(f"run-limited failed on {argv[0]} (exit {status}): {shown_text.tail(err, 300)}")
    return BoxRun(read_result(result)[0], out, err)


def _coverable(path):
    return not any(f == path or f.startswith(path.rstrip("/") + "/") for f in SYSTEM_FOLDERS)


def shown_in_box(path):
    """Whether the box shows path (one below a system folder)."""
    return any(path.startswith(f + "/") for f in SYSTEM_FOLDERS)
