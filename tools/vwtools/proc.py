"""Running the package's programs with their input and output in memory.

A test never passes through a file on its way between the programs: inputs
go in on a pipe and outputs come back on one, so a full or broken temporary
file system cannot cut an output short and make it look like an answer.
"""
import os
import signal
import subprocess

from .cli import ToolError

QUERY_PROGRAMS = ("treap_walk", "treap_walk_pruned", "sets_walk", "block_sweep")


class Result:
    """How a run ended: exit status (negative: the signal), its outputs."""

    def __init__(self, status, out, err, hung=False):
        self.status, self.out, self.err, self.hung = status, out, err, hung

    @property
    def ok(self):
        return self.status == 0 and not self.hung

    def why(self):
        """Says how a run that is not ok ended."""
        if self.hung:
            return "still running after the time limit, stopped"
        if self.status < 0:
            try:
                name = signal.Signals(-self.status).name
            except ValueError:
                name = f"signal {-self.status}"
            return f"killed by {name}"
        return f"exit status {self.status}"

    def err_head(self, size=300):
        return self.err[:size].decode(errors="replace").strip()


def run(argv, data=b"", timeout=None):
    """Runs argv with data on standard input; timeout in seconds or None.

    A program that cannot be started is the tool's own failure."""
    try:
        p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    except OSError as e:
        raise ToolError(f"cannot run {argv[0]}: {e.strerror}")
    try:
        out, err = p.communicate(data, timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        return Result(p.returncode, out, err, hung=True)
    return Result(p.returncode, out, err)


def executable(path):
    return os.path.isfile(path) and os.access(path, os.X_OK)


def find_bin(explicit, here, need):
    """The folder holding the programs: --bin, else the tool's own folder
    when it holds them (the copy in bin/), else the release build beside the
    source tree.  Every name in need must be there."""
    if explicit:
        candidates = [explicit]
    else:
        root = os.path.dirname(os.path.dirname(here))
        candidates = [here, os.path.join(root, "build", "release", "bin")]
    for d in candidates:
        if all(executable(os.path.join(d, n)) for n in need):
            return os.path.abspath(d)
    if explicit:
        missing = [n for n in need if not executable(os.path.join(explicit, n))]
        raise ToolError(f"{explicit} has no {', '.join(missing)}; build first", 2)
    raise ToolError("no bin folder with " + ", ".join(need) +
                    " found; build first or give --bin", 2)



def find_bin_or_usage(parser, explicit, here, need):
    """find_bin(), its failure a usage error of parser (exit 2)."""
    try:
        return find_bin(explicit, here, need)
    except ToolError as e:
        parser.error(str(e))
