"""A setter's own solutions for stress: an executable or a C++ source, and
the task each solves, told by its name as make-wrong names them (PROGRAM or
PROGRAM-CHANGE) or by --task."""
import os
import subprocess

from ..cli import ToolError
from ..proc import QUERY_PROGRAMS, executable

# How a source is compiled: optimised, the language version of the programs.
COMPILE = ["g++", "-O2", "-std=c++20"]


class Program:
    """name: shown in reports; path: what runs (for a source, filled in by
    compile_all); task: "query" or "split"; source: the C++ file or None."""

    def __init__(self, name, path, task, source=None):
        self.name, self.path, self.task, self.source = name, path, task, source

    @property
    def shown(self):
        return f"(the program compiled from {self.source})" if self.source else self.path


def task_of_name(name):
    """The task a solution's file name tells, or None."""
    if name.startswith("shuffle_split"):
        return "split"
    if any(name.startswith(x) for x in QUERY_PROGRAMS):
        return "query"
    return None


def task_of_label(label, given, tasks):
    """The task of a solution labelled label when the tests hold the tasks in
    tasks: told by its name, else given (--task), else the one task there is;
    None when none of these tells it."""
    found = task_of_name(label) or given
    if found is None and len(tasks) == 1:
        found = next(iter(tasks))
    return found


def resolve(p, path, task):
    """The Program for --solution path; names and files are checked here,
    before any work (argparse's p reports the usage error)."""
    base = os.path.basename(path)
    source = base.endswith(".cpp")
    if source and not os.path.isfile(path):
        p.error(f"--solution: no source file {path}")
    if not source and not executable(path):
        p.error(f"--solution: {path} is neither an executable nor a .cpp source")
    name = base[:-4] if source else base
    found = task_of_name(name) or task
    if found is None:
        p.error(f"--solution: the name {base} does not tell its task; give --task query or --task split")
    return Program(name, None if source else os.path.abspath(path), found,
                   os.path.abspath(path) if source else None)


def compile_all(programs, work):
    """Compiles every source among programs into the folder work."""
    for i, x in enumerate(programs):
        if not x.source:
            continue
        exe = os.path.join(work, f"{i}-{x.name}")
        try:
            done = subprocess.run(COMPILE + ["-o", exe, x.source], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
        except OSError as e:
            raise ToolError(f"cannot run {COMPILE[0]}: {e.strerror}")
        if done.returncode != 0:
            text = done.stdout.decode(errors="replace").strip().splitlines()
            raise ToolError(f"{x.source} does not compile:\n  " + "\n  ".join(text[:20]))
        x.path = exe
