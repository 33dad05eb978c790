"""A unified diff of a program's sources applied to the program's bundle.

The bundle holds each source file's lines as they are, so a hunk of a patch
against one of the sources finds its lines in the bundle too, only at
another line number; line numbers are therefore ignored.  The bundle drops
some lines (#pragma once, project includes) and marks where a file goes on,
so a hunk's leading and trailing context may not be there: the hunk is
matched with as little of its edge context left out as it takes.  The lines
that are matched must occur exactly once in the bundle; they are replaced
by the hunk's new lines.  A hunk found nowhere, or only in several places,
is an error naming the hunk: a patch that no longer fits its program, or
one that would be applied where nobody meant it.
"""

import re


class PatchError(ValueError):
    pass


_HEADER = re.compile(r"^@@ -\d+(?:,(\d+))? \+\d+(?:,(\d+))? @@")


def hunks(diff):
    """[(header, old lines, new lines)] of a unified diff; each hunk's
    length comes from its header, so no line of it is taken for a file's."""
    out = []
    lines = diff.split("\n")
    i = 0
    while i < len(lines):
        m = _HEADER.match(lines[i])
        if not m:
            i += 1
            continue
        header, old_left, new_left = lines[i], int(m.group(1) or 1), int(m.group(2) or 1)
        old, new = [], []
        i += 1
        while old_left or new_left:
            if i >= len(lines):
                raise PatchError(f"hunk {header}: cut short")
            line = lines[i]
            i += 1
            tag, body = line[:1], line[1:]
            if tag == "\\":
                continue  # "\ No newline at end of file"
            if tag in (" ", "") and old_left and new_left:
                old.append(body)
                new.append(body)
                old_left, new_left = old_left - 1, new_left - 1
            elif tag == "-" and old_left:
                old.append(body)
                old_left -= 1
            elif tag == "+" and new_left:
                new.append(body)
                new_left -= 1
            else:
                raise PatchError(f"hunk {header}: line {line!r} does not fit its counts")
        out.append((header, old, new))
    if not out:
        raise PatchError("no hunk in the patch")
    return out


def _edges(old, new):
    """Lines of context before the first change and after the last one."""
    lead = 0
    while lead < min(len(old), len(new)) and old[lead] == new[lead]:
        lead += 1
    tail = 0
    while tail < min(len(old), len(new)) - lead and old[-1 - tail] == new[-1 - tail]:
        tail += 1
    return lead, tail


def apply(text, diff):
    """The bundle's text with every hunk of the diff applied."""
    lines = text.split("\n")
    for header, old, new in hunks(diff):
        lead, tail = _edges(old, new)
        found = None
        for cut in range(lead + tail + 1):
            for a in range(max(0, cut - tail), min(lead, cut) + 1):
                b = cut - a
                part = old[a:len(old) - b]
                at = [i for i in range(len(lines) - len(part) + 1) if lines[i:i + len(part)] == part]
                if len(at) == 1:
                    found = (at[0], len(part), new[a:len(new) - b])
                    break
            if found:
                break
        if not found:
            raise PatchError(f"hunk {header}: its lines occur nowhere, or not only once, in the bundle")
        i, n, repl = found
        lines[i:i + n] = repl
    return "\n".join(lines)
