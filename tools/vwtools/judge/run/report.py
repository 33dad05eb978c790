"""judge's report: a table of tests by solutions, a summary per solution and
each failed solution's first reason (its first failing test, the verdict
and why: check's or the validator's message, the signal, the compiler's
first line), as plain text for the terminal, laid out within a width (the
terminal's, text_table.WIDTH where there is none: the solutions in blocks,
long cells and the notes wrapped), and as Markdown for --report, each
table whole."""

import textwrap

from . import text_table


# Said above the tables when some verdict needed a rerun.
RERUN_NOTE = ("\"on run N\": the wall-clock guard stopped the first run(s) of that test before their processor "
              "time reached the limit (a busy machine), so it was run again with no other run beside it; the "
              "verdict is that of run N.  \"TLE by wall clock\": stopped so on every run; the processor time "
              "is under the limit, and the wall-clock time follows it.")


def cell(o):
    """A test's verdict, processor time and memory; a run stopped by the
    wall clock also shows its wall-clock time, a verdict after a rerun the
    run that gave it; a source that did not compile CE alone."""
    if o.verdict == "CE":
        return "CE"
    wall = f" (wall {o.wall_s:.2f}s)" if o.by_wall else ""
    again = f" on run {o.reruns + 1}" if o.reruns else ""
    return f"{o.shown_verdict()} {o.time_s:.2f}s{wall} {o.memory_mib:.0f}M{again}"


def reasons(runs, results):
    """(label, test name, verdict, detail) of each failed solution's first
    failing test, in the order of runs."""
    out = []
    for label, tests in runs:
        first = next((t for t in tests if t.name in results[label] and results[label][t.name].verdict != "AC"), None)
        if first is not None:
            o = results[label][first.name]
            out.append((label, first.name, o.verdict, " ".join(o.detail.split())))
    return out


def summary(tests: list, outcomes: dict) -> tuple[str, str, float, str, float]:
    """(verdict, slowest test, its time, largest-memory test, its MiB) of one
    solution; the verdict is that of its first test in order that fails."""
    verdict = next((outcomes[t.name].shown_verdict() for t in tests if outcomes[t.name].verdict != "AC"), "AC")
    rerun = sum(1 for t in tests if outcomes[t.name].reruns)
    if rerun:
        verdict += f" ({rerun} test{'s' if rerun > 1 else ''} rerun)"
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


def render(runs, results, expectations, notes, markdown=False, width=text_table.WIDTH):
    """The whole report.  expectations: label -> (verdict or None, reason it
    is unmet or ""); notes: lines said above the tables (a note of several
    lines keeps them)."""
    table, sums = _rows(runs, results)
    if any(o.reruns or o.by_wall for by_test in results.values() for o in by_test.values()):
        notes = list(notes) + [RERUN_NOTE]
    for row in sums[1:]:
        want, why = expectations.get(row[0], (None, ""))
        row[2] = "-" if want is None else (f"{want}: NOT MET, {why}" if why else f"{want}: met")
    why = reasons(runs, results)
    if markdown:
        said = "\n\n".join(n.replace("\n", "  \n") for n in notes)
        listed = "\n".join(f"- {label}: {test} {v}" + (f": {d}" if d else "") for label, test, v, d in why)
        parts = ["## Verdicts\n\n" + said, _markdown(table), "## Summary\n\n" + _markdown(sums),
                 "## First reasons\n\n" + listed if why else ""]
    else:
        said = "\n".join(textwrap.fill(line, width, break_on_hyphens=False, subsequent_indent="  " if i else "")
                          for n in notes for i, line in enumerate(n.split("\n")))
        listed = "\n".join(textwrap.fill(f"{label}: {test} {v}" + (f": {d}" if d else ""), width,
                                          initial_indent="  ", subsequent_indent="      ", break_on_hyphens=False)
                            for label, test, v, d in why)
        parts = [said, text_table.render(table, width), text_table.render(sums, width),
                 "First reasons (the first failing test of each failed solution):\n" + listed if why else ""]
    return "\n\n".join(p for p in parts if p) + "\n"
