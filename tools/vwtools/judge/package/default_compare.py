"""The default comparison of the problem package format, streamed: two files
match when their tokens (runs of bytes between ASCII whitespace) are the
same, letters compared case-insensitively.  Both files are read in chunks
and compared as their normal forms (whitespace runs as one space, none at
either end, lower case), so memory stays constant however long the output
or any one token is."""

CHUNK = 1 << 16


def _normal(path):
    """The normal form of the file, a chunk at a time."""
    started = False   # some token written
    pending = False   # a whitespace run since the last token
    with open(path, "rb") as f:
        while True:
            chunk = f.read(CHUNK)
            if not chunk:
                return
            body = b" ".join(chunk.split()).lower()
            if not body:
                pending = started
                continue
            if started and (pending or chunk[:1].isspace()):
                yield b" "
            yield body
            started = True
            pending = chunk[-1:].isspace()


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
