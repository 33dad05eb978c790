"""Text a judged program (or a package's script) wrote, and names a package
holds, made fit to show on a terminal and in judge's report.

escaped(text): every control character but newline and tab becomes \\xNN,
and every other character that breaks a line or reorders one for some
reader (NEL, the Unicode line and paragraph separators, the bidirectional
and other format characters) \\uNNNN, so that a carriage return, an escape
sequence or a line separator cannot rewrite what the terminal showed before
it or pass for a line of judge's own (a forged "judge: ... AC" line, say).
name(text): a file name (or any one-line value) with everything but
printable ASCII escaped, newline and tab and backslash too, and the bytes
that were not UTF-8 (os's surrogate escapes) as \\xNN: it stays on its line
and shows each byte it holds.
Costs one pass over at most a few hundred bytes; verified by
tests/judge/check_boxed_tools.py and tests/package/check_hostile_packages.py."""

import os
import unicodedata

# The categories of characters escaped: controls, format characters (the
# bidirectional marks among them), line and paragraph separators, lone
# surrogates (bytes that were not UTF-8).
_HIDDEN = {"Cc", "Cf", "Zl", "Zp", "Cs"}


def _code(c):
    n = ord(c)
    if 0xDC80 <= n <= 0xDCFF:   # a byte that was not UTF-8, as os decodes it
        return f"\\x{n - 0xDC00:02x}"
    return f"\\x{n:02x}" if n < 256 else f"\\u{n:04x}" if n < 0x10000 else f"\\U{n:08x}"


def escaped(text):
    return "".join(c if c in "\n\t" or (" " <= c <= "~") or unicodedata.category(c) not in _HIDDEN else _code(c)
                   for c in text)


def name(text):
    return "".join("\\\\" if c == "\\" else c if " " <= c <= "~" else _code(c) for c in str(text))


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
