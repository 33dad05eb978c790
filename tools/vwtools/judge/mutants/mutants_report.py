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

from ...cli import USAGE, ToolError
from .mutant_equivalence import CHECKS
from .mutant_modes import modes

STATUSES = ("killed", "survived", "not compiled", "same code")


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


def counts(results):
    """{status or check or mode name: count} of one program's results."""
    count = {}
    for _, r in results:
        for key in (r.status, r.check, r.status == "killed" and r.mode, r.same_as and "twin"):
            if key:
                count[key] = count.get(key, 0) + 1
    return count


def score(count):
    """killed / (compiled - same code - shown equivalent), as a cell."""
    judged = (count.get("killed", 0) + count.get("survived", 0) - count.get("equivalent: reason", 0)
              - count.get("equivalent: stress --full", 0))
    return f"{count.get('killed', 0)}/{judged} ({100.0 * count.get('killed', 0) / judged:.1f}%)" if judged else "-"


def summary_table(runs):
    """runs: [(program, found, [(mutant, Result)])]."""
    names = [mode.name for mode in modes("query")]
    rows = ["| program | mutants judged (of all found) | not compiled | same code as the program | "
            "same code as another mutant | killed (" + ", ".join(names) + ") | "
            + " | ".join(f"survived: {c}" for c in CHECKS) + " | score |",
            "|---" * (7 + len(CHECKS)) + "|"]
    for program, found, results in runs:
        c = counts(results)
        killed = f"{c.get('killed', 0)} ({' + '.join(str(c.get(n, 0)) for n in names)})"
        rows.append(f"| `{program}` | {len(results)} ({found}) | {c.get('not compiled', 0)} | {c.get('same code', 0)} | "
                    f"{c.get('twin', 0)} | {killed} | " + " | ".join(str(c.get(k, 0)) for k in CHECKS)
                    + f" | {score(c)} |")
    return "\n".join(rows) + "\n"


def _cell(s):
    return s.replace("|", "\\|")


def survivors(program, text, results, reasons):
    out = []
    for m, r in results:
        if r.status != "survived":
            continue
        before, after = m.lines(text)
        twin = f" (the same code as {r.same_as})" if r.same_as else ""
        out.append(f"- {m.name}, line {m.line}, {m.kind}: {m.change()}; {r.check}{twin}\n")
        out.append(f"  ```\n  {program}\n  - {before}\n  + {after}\n  ```\n")
        for line in r.found or []:
            out.append(f"  {line}\n")
        why = reasons.get((program, before, after))
        if why:
            out.append(f"  why it cannot change an answer: {why}\n")
    return "".join(out) or "None.\n"


def others(program, text, results, reasons):
    rows = ["| mutant | line | kind | change | fate |", "|---|---|---|---|---|"]
    for m, r in results:
        wrong = r.status == "killed" and (program, *m.lines(text)) in reasons
        if r.status == "killed":
            fate = f"killed under {r.mode} by {r.test} ({r.verdict}{': ' + r.detail[:80] if r.detail else ''})"
        elif r.status == "not compiled":
            fate = f"not compiled: {r.detail[:80]}"
        elif r.status == "same code":
            fate = "same code as the program"
        else:
            continue
        if r.same_as:
            fate += f"; the same code as {r.same_as}"
        if wrong:
            fate += "; its recorded reason is wrong"
        rows.append(f"| {m.name} | {m.line} | {m.kind} | {_cell(m.change(40))} | {_cell(' '.join(fate.split()))} |")
    return "\n".join(rows) + "\n"


def render(runs, texts, reasons, head, full):
    """The report: head (a paragraph), the score table, then per program
    its survivors and, when full, every other mutant."""
    out = [head, "\n", summary_table(runs)]
    for program, _, results in runs:
        out.append(f"\n## {program}\n\n### Survivors\n\n")
        out.append(survivors(program, texts[program], results, reasons))
        if full:
            out.append("\n### Killed, not compiled, same code\n\n")
            out.append(others(program, texts[program], results, reasons))
    return "".join(out)
