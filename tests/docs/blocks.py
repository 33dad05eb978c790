"""The command blocks of a Markdown page: the ```sh fences, in order.

A block whose first line is a comment `# skip: REASON` is one that the runner
leaves out, saying REASON (a set-up command, or one that needs what a test
machine lacks: a judging system, a verifier, the network).  One pass over the page's
lines; check_scripts.py drives it through run_page.py.
"""

import re
from dataclasses import dataclass

FENCE = re.compile(r"^(```+|~~~+)\s*(\S*)")
SKIP = re.compile(r"^#\s*skip:\s*(.+)$")


@dataclass
class Block:
    line: int      # the line of the opening fence, from 1
    text: str      # the commands, without the fences
    skip: str      # the reason it is skipped, or ""


def sh_blocks(markdown):
    """Every ```sh block of the page, in order; other fences are stepped over."""
    blocks, lines, i = [], markdown.split("\n"), 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        fence, lang, start = m.group(1), m.group(2), i
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith(fence):
            body.append(lines[i])
            i += 1
        i += 1
        if lang == "sh":
            first = next((line.strip() for line in body if line.strip()), "")
            skip = SKIP.match(first)
            blocks.append(Block(start + 1, "\n".join(body), skip.group(1).strip() if skip else ""))
    return blocks
