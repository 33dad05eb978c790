"""A table laid out for a terminal of a given width (its own, 100 columns
where there is no terminal).

The first column (the key: a test, a solution) starts every line.  The other
columns go left to right into blocks, as many as fit beside the key; a block
is printed whole (its header row, then its rows) before the next, with a
blank line between.  A header is kept whole; a cell (or header) too wide
for the room left in its block is wrapped onto more lines of its row, at
spaces, '/', '-' or '_' where it can.  No cell is cut.  Only a key wider than the width minus
MIN_ROOM leaves lines longer than the width.

Costs O(cells) time and memory.  Verified by tests/judge/check_report.py: a
table of 17 solutions' worth of columns, each line within the width and
every cell found again.
"""

import os
import re

WIDTH = 100
GAP = 2          # spaces between columns
MIN_ROOM = 12    # the narrowest a wrapped column is made

_BREAK = re.compile(r"(?<=[ /_-])")


def wrap(text, width):
    """text as lines of at most width characters, broken after a space,
    '/', '-' or '_' where one falls within a line, else at the width."""
    lines, line = [], ""
    for piece in _BREAK.split(text):
        while len(piece) > width:
            if line:
                lines.append(line.rstrip())
                line = ""
            lines.append(piece[:width])
            piece = piece[width:]
        if len(line) + len(piece.rstrip()) > width:
            lines.append(line.rstrip())
            line = ""
        line += piece
    return lines + [line.rstrip()] if line.strip() or not lines else lines


def _blocks(rows, width, whole_headers):
    """The key's width, and the columns after it in blocks: lists of
    (column, its width).  A column is as wide as its widest cell, or with
    whole_headers false as its widest body cell, its header wrapped to that
    (but no narrower than the header's longest piece).  One that does not
    fit in the room left starts a new block, unless it would not fit whole
    in one either: then it is wrapped where it stands."""
    key = max(len(r[0]) for r in rows)
    blocks, block, used = [], [], key
    for c in range(1, len(rows[0])):
        head = [len(rows[0][c])] if whole_headers else [len(p) for p in _BREAK.split(rows[0][c])]
        natural = max([len(r[c]) for r in rows[1:]] + head)
        room = width - used - GAP
        if natural > room and block and (natural <= width - key - GAP or room < MIN_ROOM):
            blocks.append(block)
            block, used = [], key
            room = width - key - GAP
        w = min(natural, max(room, MIN_ROOM))
        block.append((c, w))
        used += GAP + w
    blocks.append(block)
    return key, blocks


def terminal_width(stream):
    """The width of the terminal stream is, or WIDTH when it is none."""
    try:
        return max(40, os.get_terminal_size(stream.fileno()).columns) if stream.isatty() else WIDTH
    except (OSError, ValueError, AttributeError):
        return WIDTH


def render(rows, width=WIDTH):
    """rows: the header row, then the body rows, all of the same length."""
    if len(rows[0]) == 1:
        return "\n".join(r[0] for r in rows)
    # A header (a solution's name) is kept on one line where it fits.
    key, blocks = _blocks(rows, width, True)
    out = []
    for block in blocks:
        if out:
            out.append("")
        for r in rows:
            cells = [[r[0]]] + [wrap(r[c], w) for c, w in block]
            widths = [key] + [w for _, w in block]
            for i in range(max(len(cell) for cell in cells)):
                parts = [(cell[i] if i < len(cell) else "").ljust(w) for cell, w in zip(cells, widths)]
                out.append((" " * GAP).join(parts).rstrip())
    return "\n".join(out)
