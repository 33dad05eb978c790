"""The report of mutants: the score per program, every survivor with its
change and what stress found, and every other mutant with its fate.

A survivor that cannot change an answer is explained in a reasons file,
one record per survivor, records apart by blank lines, # starts a comment:
    PROGRAM[,PROGRAM...]   (the programs that share the line)
    - the source line as it is
    + the line as the mutant has it
    why: the reason it cannot change an answer
The report shows each survivor's two lines in this form, so that a record
is written by copying them; a reason whose lines no longer match the
source is simply not shown.  Verified by tests/mutants (mutants.small).
"""

from ..cli import USAGE, ToolError

STATUSES = ("killed", "survived", "not compiled", "same code")
CHECKS = ("missing test", "probably equivalent", "not checked")


def change_lines(m, text):
    """The source lines mutant m touches, as they are and as m has them,
    each with its white space collapsed."""
    first, last = m.edits[0][0], m.edits[-1][1]
    begin = text.rfind("\n", 0, first) + 1
    end = text.find("\n", last)
    end = len(text) if end < 0 else end
    piece, out, pos = text[begin:end], [], begin
    for start, stop, repl in m.edits:
        out += [text[pos:start], repl]
        pos = stop
    out.append(text[pos:end])
    return " ".join(piece.split()), " ".join("".join(out).split())


def read_reasons(path):
    """{(program, before, after): reason} from a reasons file."""
    reasons = {}
    try:
        with open(path) as f:
            lines = [line.rstrip("\n") for line in f]
    except OSError as e:
        raise ToolError(f"--reasons {path}: cannot read: {e.strerror}", USAGE) from None
    record = []
    for n, line in enumerate(lines + [""], 1):
        if line.startswith("#"):
            continue
        if line.strip():
            record.append((n, line))
            continue
        if not record:
            continue
        if len(record) != 4 or not (record[1][1].startswith("- ") and record[2][1].startswith("+ ")
                                    and record[3][1].startswith("why: ")):
            raise ToolError(f"--reasons {path}:{record[0][0]}: a record is PROGRAM, '- line', '+ line', "
                            "'why: reason'", USAGE)
        for program in record[0][1].replace(" ", "").split(","):
            key = (program, " ".join(record[1][1][2:].split()), " ".join(record[2][1][2:].split()))
            reasons[key] = record[3][1][5:].strip()
        record = []
    return reasons


def _explained(program, text, results, reasons):
    """The survivors that a reason explains."""
    return [(m, r) for m, r in results if r.status == "survived" and (program, *change_lines(m, text)) in reasons]


def _score(killed, judged):
    return f"{killed}/{judged} ({100.0 * killed / judged:.0f}%)" if judged else "-"


def summary_table(runs, texts, reasons):
    """runs: [(program, found, [(mutant, Result)])]."""
    rows = ["| program | mutants judged (of all found) | not compiled | same code | killed | "
            "survived: missing test | survived: probably equivalent | survived: not checked | "
            "survivors explained | score | score, explained survivors left out |",
            "|---|---|---|---|---|---|---|---|---|---|---|"]
    for program, found, results in runs:
        count = {s: sum(r.status == s for _, r in results) for s in STATUSES}
        checks = {c: sum(r.status == "survived" and r.check == c for _, r in results) for c in CHECKS}
        explained = len(_explained(program, texts[program], results, reasons))
        judged = count["killed"] + count["survived"]
        rows.append(f"| `{program}` | {len(results)} ({found}) | {count['not compiled']} | {count['same code']} | "
                    f"{count['killed']} | {checks['missing test']} | {checks['probably equivalent']} | "
                    f"{checks['not checked']} | {explained} | {_score(count['killed'], judged)} | "
                    f"{_score(count['killed'], judged - explained)} |")
    return "\n".join(rows) + "\n"


def _cell(s):
    return s.replace("|", "\\|")


def survivors(program, text, results, reasons):
    out = []
    for m, r in results:
        if r.status != "survived":
            continue
        before, after = change_lines(m, text)
        out.append(f"- {m.name}, line {m.line}, {m.kind}: {m.change()}; {r.check}\n")
        out.append(f"  ```\n  {program}\n  - {before}\n  + {after}\n  ```\n")
        for line in r.found or []:
            out.append(f"  {line}\n")
        why = reasons.get((program, before, after))
        out.append(f"  why it cannot change an answer: {why}\n" if why else
                   "  why it cannot change an answer: no reason recorded\n")
    return "".join(out) or "None.\n"


def others(results):
    rows = ["| mutant | line | kind | change | fate |", "|---|---|---|---|---|"]
    for m, r in results:
        if r.status == "killed":
            fate = f"killed by {r.test} ({r.verdict}{': ' + r.detail[:80] if r.detail else ''})"
        elif r.status == "not compiled":
            fate = f"not compiled: {r.detail[:80]}"
        elif r.status == "same code":
            fate = "same code as the program"
        else:
            continue
        rows.append(f"| {m.name} | {m.line} | {m.kind} | {_cell(m.change(40))} | {_cell(' '.join(fate.split()))} |")
    return "\n".join(rows) + "\n"


def render(runs, texts, reasons, head, full):
    """The report: head (a paragraph), the score table, then per program
    its survivors and, when full, every other mutant."""
    out = [head, "\n", summary_table(runs, texts, reasons)]
    for program, _, results in runs:
        out.append(f"\n## {program}\n\n### Survivors\n\n")
        out.append(survivors(program, texts[program], results, reasons))
        if full:
            out.append("\n### Killed, not compiled, same code\n\n")
            out.append(others(results))
    return "".join(out)
