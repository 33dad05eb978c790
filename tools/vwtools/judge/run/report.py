"""judge's report: a table of tests by solutions and a summary per solution,
as plain text for the terminal, laid out within text_table.WIDTH columns
(the solutions in blocks, long cells and the notes wrapped), and as Markdown
for --report, each table whole."""

import textwrap

from . import text_table


def cell(o):
    return f"{o.verdict} {o.time_s:.2f}s {o.memory_mib:.0f}M"


def summary(tests: list, outcomes: dict) -> tuple[str, str, float, str, float]:
    """(verdict, slowest test, its time, largest-memory test, its MiB) of one
    solution; the verdict is that of its first test in order that fails."""
    verdict = next((outcomes[t.name].verdict for t in tests if outcomes[t.name].verdict != "AC"), "AC")
    slow = max(tests, key=lambda t: outcomes[t.name].time_s)
    big = max(tests, key=lambda t: outcomes[t.name].memory_mib)
    return verdict, slow.name, outcomes[slow.name].time_s, big.name, outcomes[big.name].memory_mib


def _rows(runs, results):
    """Header and rows of both tables.  runs: (label, tests) per solution;
    results: label -> {test name: Outcome}."""
    names = []
    for _, tests in runs:
        names += [t.name for t in tests if t.name not in names]
    table = [["test"] + [label for label, _ in runs]]
    for name in names:
        table.append([name] + [cell(results[label][name]) if name in results[label] else "-" for label, _ in runs])
    sums = [["solution", "verdict", "expected", "slowest test", "largest memory"]]
    for label, tests in runs:
        v, slow, t, big, m = summary(tests, results[label])
        sums.append([label, v, "", f"{slow} {t:.2f}s", f"{big} {m:.0f} MiB"])
    return table, sums


def _markdown(rows):
    lines = ["| " + " | ".join(rows[0]) + " |", "|" + "---|" * len(rows[0])]
    return "\n".join(lines + ["| " + " | ".join(r) + " |" for r in rows[1:]])


def render(runs, results, expectations, notes, markdown=False):
    """The whole report.  expectations: label -> (verdict or None, reason it
    is unmet or ""); notes: lines said above the tables."""
    table, sums = _rows(runs, results)
    for row in sums[1:]:
        want, why = expectations.get(row[0], (None, ""))
        row[2] = "-" if want is None else (f"{want}: NOT MET, {why}" if why else f"{want}: met")
    if markdown:
        parts = ["## Verdicts\n\n" + "\n".join(notes), _markdown(table), "## Summary\n\n" + _markdown(sums)]
    else:
        said = "\n".join(textwrap.fill(n, text_table.WIDTH, break_on_hyphens=False) for n in notes)
        parts = [said, text_table.render(table), text_table.render(sums)]
    return "\n\n".join(p for p in parts if p) + "\n"
