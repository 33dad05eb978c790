"""What a problem package may hold, checked before anything of it is read,
built or run: regular files and folders only (no symbolic link, FIFO,
device or socket), every name (of a file or a folder) by the format's rule
(NAME; .timelimit at the root besides), each file at most MAX_FILE_BYTES,
at most MAX_ENTRIES entries, folders at most MAX_DEPTH deep.  The tree is
walked with lstat, never following a link; a refused entry is named with
shown_text.name, so that a name with a newline or a line separator cannot
pass for a line of the caller's.

scan(root) gives the entries and the problems; refused(root) the problems
alone; copy_tree copies a folder that scan took, reading each file through
regular_file (a file swapped for a link meanwhile is refused, not followed).
Costs an lstat per entry; verified by tests/package/check_hostile_packages.py.
"""

import dataclasses
import os
import re
import stat

from ... import regular_file
from ..run.shown_text import name as shown

NAME = re.compile(r"^[a-zA-Z0-9][a-zA-Z0-9_.-]{0,253}[a-zA-Z0-9]$")
# DOMjudge's time limit file, the one name that may start with a dot, at
# the package's root only.
TIME_LIMIT_FILE = ".timelimit"
# Far above any real package (a few hundred files, the largest test some
# MiB), far below what would fill the disk or the memory of a reader.
MAX_FILE_BYTES = 256 << 20
MAX_ENTRIES = 100000
MAX_DEPTH = 16
# How many refused entries a message names.
SHOWN = 10


@dataclasses.dataclass(frozen=True)
class Entry:
    rel: str       # '/'-separated, below the package
    is_dir: bool
    size: int
    mode: int      # st_mode


def _name_ok(rel, part, rule):
    return bool(rule.match(part)) or rel == TIME_LIMIT_FILE


def scan(root, rule=NAME):
    """(entries, problems) of the package folder at root: every entry below
    it in name order (a folder before what it holds), and why each refused
    one is refused."""
    entries, problems = [], []
    pending = [("", 0)]
    while pending:
        rel_dir, depth = pending.pop()
        try:
            with os.scandir(os.path.join(root, rel_dir) if rel_dir else root) as it:
                names = []
                for e in it:   # a folder of millions of names is not read whole
                    names.append(e.name)
                    if len(entries) + len(names) > MAX_ENTRIES:
                        problems.append(f"more than {MAX_ENTRIES} files and folders")
                        return entries, problems
                names.sort()
        except OSError as e:
            problems.append(f"{shown(rel_dir or '.')}: cannot be read: {e.strerror}")
            continue
        subdirs = []
        for n in names:
            rel = f"{rel_dir}/{n}" if rel_dir else n
            if len(entries) >= MAX_ENTRIES:
                problems.append(f"more than {MAX_ENTRIES} files and folders")
                return entries, problems
            try:
                st = os.lstat(os.path.join(root, rel))
            except OSError as e:
                problems.append(f"{shown(rel)}: cannot be read: {e.strerror}")
                continue
            if not _name_ok(rel, n, rule):
                problems.append(f"{shown(rel)}: a name that breaks the file-name rule (letters, digits, '.', '_', "
                                "'-', 2 to 255 of them, a letter or digit at each end)")
            elif not (stat.S_ISREG(st.st_mode) or stat.S_ISDIR(st.st_mode)):
                problems.append(f"{shown(rel)}: {regular_file.kind(st.st_mode)} (a package holds regular files "
                                "and folders only)")
            elif stat.S_ISREG(st.st_mode) and st.st_size > MAX_FILE_BYTES:
                problems.append(f"{shown(rel)}: {st.st_size} bytes, more than {MAX_FILE_BYTES >> 20} MiB")
            elif stat.S_ISDIR(st.st_mode) and depth + 1 >= MAX_DEPTH:
                problems.append(f"{shown(rel)}: folders more than {MAX_DEPTH} deep")
            else:
                entries.append(Entry(rel, stat.S_ISDIR(st.st_mode), st.st_size, st.st_mode))
                if stat.S_ISDIR(st.st_mode):
                    subdirs.append((rel, depth + 1))
        pending += reversed(subdirs)
    return sorted(entries, key=lambda e: e.rel.split("/")), problems


def summary(problems):
    """The problems as one message: the first SHOWN of them, and how many more."""
    more = len(problems) - SHOWN
    return "; ".join(problems[:SHOWN]) + (f"; and {more} more" if more > 0 else "")


def refused(root, rule=NAME):
    """Why the package at root cannot be read, or [] when it can."""
    return scan(root, rule)[1]


def copy_tree(src, dst):
    """Copies the folder src (scan() takes it) into the folder dst: its
    folders and regular files, each file's mode bits 0755 at most.  Raises
    regular_file.NotRegular naming an entry that is anything else."""
    entries, problems = scan(src, re.compile(r".+", re.S))
    if problems:
        raise regular_file.NotRegular(summary(problems))
    for e in entries:
        target = os.path.join(dst, e.rel)
        if e.is_dir:
            os.makedirs(target, exist_ok=True)
            continue
        try:
            f = regular_file.open_regular(os.path.join(src, e.rel))
        except regular_file.NotRegular as why:
            raise regular_file.NotRegular(f"{shown(e.rel)}: {why}") from None
        with f, open(target, "wb") as out:
            while data := f.read(regular_file.CHUNK):
                out.write(data)
            os.fchmod(out.fileno(), os.fstat(f.fileno()).st_mode & 0o755)
