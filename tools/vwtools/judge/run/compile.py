"""Compiling C++ solutions the way judges do: one command, the judge's
usual flags, at most COMPILE_TIMEOUT_S seconds by default, a failure
reported with the compiler's first lines.

A submission is compiled in run-limited's box (box_run): the compiler sees
the system folders (its headers and libraries) and a private scratch
folder holding a copy of the source under the submission's own file name,
nothing of the caller's (no test, no answer, no other submission), and runs
unprivileged; its messages name the source by that name alone.  Bounded in
processor and wall-clock time, in address space per process
(COMPILE_ADDRESS_SPACE_MIB: an #include of /dev/zero ends as a compile
error), in the size of each file it writes (COMPILE_FILE_MIB: the object,
the temporary files, the executable) and of the scratch folder, and in
processes (COMPILE_PROCESSES: the driver, cc1plus, as, collect2, ld).  The
box costs about one run-limited start per compilation (tens of ms against
the compiler's seconds).  compile_cpp without a bin_dir runs the compiler
directly (the project's own sources, for mutants)."""

import os
import re
import shlex
import shutil

from . import bounded, box_run, shown_text
from .judging import JudgeError

# The flags of most judges for C++: optimised, C++20, statically linked.
CXX_FLAGS = ["-O2", "-std=c++20", "-static"]
# A compilation that has not ended by then (an #include of a FIFO, a
# template without end) is killed with every process it started.
COMPILE_TIMEOUT_S = 60
COMPILE_ADDRESS_SPACE_MIB = 2048
COMPILE_FILE_MIB = 256
COMPILE_SCRATCH_MIB = 640
COMPILE_PROCESSES = 8
# In the box: the source from standard input into a file of the
# submission's name, the compiler's messages on standard error, the
# executable on standard output.
_SCRIPT = ('name=$1; shift; cat > "$name" || exit 1; TMPDIR=$PWD; export TMPDIR; '
           '"$@" -o solution "$name" >&2 || exit 1; exec cat solution')
_SAFE_NAME = re.compile(r"[A-Za-z0-9_][A-Za-z0-9_.+-]*")
# A bound as the compiler's messages show it, and as judge says it.
_BOUNDS = (("File size limit exceeded", f"a file it wrote reached {COMPILE_FILE_MIB} MiB"),
           ("out of memory", f"a process reached {COMPILE_ADDRESS_SPACE_MIB} MiB of address space"),
           ("memory exhausted", f"a process reached {COMPILE_ADDRESS_SPACE_MIB} MiB of address space"),
           ("No space left on device", f"its scratch folder of {COMPILE_SCRATCH_MIB} MiB is full"))


class CompileError(Exception):
    pass


def compile_cpp(cxx, sources, exe, extra=(), timeout=COMPILE_TIMEOUT_S, bin_dir=None, hidden=(), flags=CXX_FLAGS):
    """Compiles sources (a list of paths) into exe with cxx and flags
    (judge's CXX_FLAGS unless given) plus extra within timeout seconds;
    raises CompileError with the compiler's message.  With bin_dir
    (run-limited's folder) the one source is compiled in the box, hidden
    (folders) covered there if visible."""
    if bin_dir is not None:
        return _compile_boxed(cxx, sources[0], exe, list(flags) + list(extra), timeout, bin_dir, hidden)
    cmd = shlex.split(cxx) + list(flags) + list(extra) + ["-o", exe] + list(sources)
    try:
        status, out, err = bounded.run(cmd, timeout)
    except bounded.TimedOut:
        raise CompileError(f"{' '.join(cmd)}: did not finish in {timeout:g} s, killed") from None
    except OSError as e:
        raise CompileError(f"{' '.join(cmd)}: cannot start: {e.strerror}") from None
    if status != 0:
        raise CompileError(f"{' '.join(cmd)}:\n  " + "\n  ".join(shown_text.head(out + err, 20)))


def _compile_boxed(cxx, source, exe, extra, timeout, bin_dir, hidden):
    base = os.path.basename(source)
    name = base if _SAFE_NAME.fullmatch(base) else "submission.cpp"
    compiler = shlex.split(cxx) + extra
    shown = " ".join(compiler + [name])
    # The compiler as found on the caller's PATH, its links (to /etc/alternatives,
    # say, which the box does not show) followed.
    found = shutil.which(compiler[0])
    compiler[0] = os.path.realpath(found) if found else compiler[0]
    limits = box_run.BoxLimits(timeout, COMPILE_ADDRESS_SPACE_MIB, COMPILE_FILE_MIB, COMPILE_SCRATCH_MIB,
                               COMPILE_PROCESSES)
    folder = exe + ".box"
    hide = {os.path.dirname(os.path.abspath(source)), os.path.dirname(os.path.abspath(exe)), os.getcwd(), *hidden}
    try:
        r = box_run.run(bin_dir, ["/bin/sh", "-c", _SCRIPT, "sh", name] + compiler, limits, folder, source, hide)
    except bounded.TimedOut:
        r = box_run.BoxRun("wall", "", "")
    except (OSError, JudgeError) as e:
        raise CompileError(f"{shown}: cannot start: {getattr(e, 'strerror', None) or e}") from None
    if r.timed_out():
        raise CompileError(f"{shown}: did not finish in {timeout:g} s, killed")
    if r.status() != 0:
        with open(r.err, "rb") as f:
            text = shown_text.head(f.read(64 * 1024), 20)
        bound = next((said for seen, said in _BOUNDS if any(seen in line for line in text)), None)
        why = (r.kind if r.status() is None else "failed") + (f" ({bound})" if bound else "")
        raise CompileError(f"{shown}: {why}:\n  " + "\n  ".join(text or ["(no message)"]))
    os.replace(r.out, exe)
    os.chmod(exe, 0o755)
