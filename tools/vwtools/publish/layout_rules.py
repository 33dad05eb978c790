"""The rules of a reader, checked in the order the reader meets them, each
reader stopping at its first broken rule as the reader would.

A rule is a function of the package that returns "" when it holds, else
what is broken.  first_broken(readers, pkg) runs each reader's rules in
order and gives, per reader, the first broken one (a rule that raises
Missing stands for the reader stopping on a file it cannot read).  Also the
small readers of files that the rules share: PDF, ELF executables, text
without CR.  Files are read through regular_file, each at most
package_files.MAX_FILE_BYTES (check-package scans the folder first).
Costs one read of each file a rule looks at.  Verified by
tests/package/check_layouts.py, which breaks each rule of the layouts once.
"""

import os

from .. import regular_file
from ..judge.package import package_files

# The first bytes of a PDF file and of an ELF executable.
PDF_MAGIC, ELF_MAGIC = b"%PDF-", b"\x7fELF"
PT_INTERP = 3


class Missing(Exception):
    """A file a rule needs is not there (or cannot be read)."""


def read(path, limit=package_files.MAX_FILE_BYTES):
    """At most limit bytes of the regular file at path (never through a
    link, never a FIFO or a device), or Missing."""
    try:
        return regular_file.read(path, limit)[:limit]
    except OSError as e:
        raise Missing(f"{os.path.basename(path)}: cannot be read ({e})") from None


def pdf_problem(pkg, rel):
    """Why pkg/rel is no PDF file, or ""."""
    if not os.path.isfile(os.path.join(pkg, rel)):
        return f"{rel}: missing"
    return "" if read(os.path.join(pkg, rel), 5) == PDF_MAGIC else f"{rel}: not a PDF file"


def dynamic_elf(data):
    """Whether an ELF executable (64-bit little-endian) asks for a program
    interpreter, that is, is linked dynamic."""
    if len(data) < 64 or data[4] != 2 or data[5] != 1:
        return False
    phoff = int.from_bytes(data[32:40], "little")
    size, count = int.from_bytes(data[54:56], "little"), int.from_bytes(data[56:58], "little")
    for i in range(count):
        at = phoff + i * size
        if int.from_bytes(data[at:at + 4], "little") == PT_INTERP:
            return True
    return False


def executable_problem(pkg, rel, why_static):
    """Why pkg/rel is not a static executable that the reader can run, or ""."""
    path = os.path.join(pkg, rel)
    if not os.path.isfile(path):
        return f"{rel}: missing"
    data = read(path)
    if not data.startswith(ELF_MAGIC):
        return f"{rel}: not an ELF executable"
    if not os.access(path, os.X_OK):
        return f"{rel}: not executable"
    if dynamic_elf(data):
        return f"{rel}: a dynamic executable; {why_static}"
    return ""


def carriage_return(data):
    """The line of the first CR in data, or 0."""
    return data[:data.index(b"\r")].count(b"\n") + 1 if b"\r" in data else 0


def first_broken(readers, pkg):
    """[(reader, message)] for each reader whose rules pkg breaks: the first
    one broken.  readers: [(name, [rule...])]; a rule takes pkg."""
    out = []
    for name, rules in readers:
        for rule in rules:
            try:
                why = rule(pkg)
            except Missing as e:
                why = str(e)
            if why:
                out.append((name, why))
                break
    return out
