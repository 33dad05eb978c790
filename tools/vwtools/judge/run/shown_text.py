"""Text a judged program (or a package's script) wrote, made fit to show on
a terminal and in judge's report: every control character but newline and
tab becomes \\xNN, so that a carriage return or an escape sequence cannot
rewrite what the terminal showed before it (a forged "judge: ... AC" line,
say).  Costs one pass over at most a few hundred bytes; verified by
tests/judge/check_boxed_tools.py."""

import os


def escaped(text):
    return "".join(c if c in "\n\t" or not (ord(c) < 32 or 127 <= ord(c) < 160) else f"\\x{ord(c):02x}"
                   for c in text)


def head(data, lines):
    """The first lines of bytes data, escaped, as a list of lines."""
    return escaped(data.decode(errors="replace").strip()).splitlines()[:lines]


def tail(path, size):
    """The last size bytes of the file at path, escaped, stripped ("" when
    it cannot be read)."""
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - size))
            return escaped(f.read().decode(errors="replace").strip())
    except OSError:
        return ""
