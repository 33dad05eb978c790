"""The default comparison of the problem package format, streamed: two files
match when their tokens (runs of bytes between ASCII whitespace) are the
same, letters compared case-insensitively.  Both files are read in chunks
and compared as their normal forms (whitespace runs as one space, none at
either end, lower case), so memory stays constant however long the output
or any one token is."""

import re

CHUNK = 1 << 16
_SPACE = re.compile(rb"[ \t\n\r\x0b\x0c]+")


def _normal(path):
    """The normal form of the file, in pieces."""
    pending = False   # a whitespace run seen after some token
    started = False
    with open(path, "rb") as f:
        while True:
            chunk = f.read(CHUNK)
            if not chunk:
                return
            for i, piece in enumerate(_SPACE.split(chunk)):
                if i > 0:
                    pending = started
                if piece:
                    if pending:
                        yield b" "
                        pending = False
                    started = True
                    yield piece.lower()


def same_tokens(out_path, ans_path):
    a, b = _normal(out_path), _normal(ans_path)
    x = y = b""
    while True:
        if not x:
            x = next(a, None)
        if not y:
            y = next(b, None)
        if x is None or y is None:
            return x is None and y is None
        n = min(len(x), len(y))
        if x[:n] != y[:n]:
            return False
        x, y = x[n:], y[n:]
