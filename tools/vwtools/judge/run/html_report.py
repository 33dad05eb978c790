"""judge's report as one self-contained HTML page (--html): the tests by
the solutions, each cell its verdict in colour with the time and memory
against the limits, a failed cell's reason on hover (its title) and, for
each failed solution, its first reason below the table; the summary (the
verdict, the expectation met or not and why); the limits and where they
came from (the notes).  No script, no font, image or style from elsewhere:
the page opens with no network.  Every text is HTML-escaped.

Costs O(cells); verified by tests/judge/check_html.py, which has headless
Chromium render a report and reads back its cells, verdicts and reasons.
"""

import html

from . import report

_STYLE = """
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.5em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.cell { text-align: center; white-space: nowrap; }
td.cell b { display: block; }
td.cell small { color: #333; }
.v-AC { background: #c8f0c8; } .v-WA { background: #f7c0c0; } .v-TLE { background: #ffd9a0; }
.v-MLE { background: #e0c8f0; } .v-RTE { background: #f0a0a0; } .v-CE { background: #d0d0d0; }
.v-none { background: #fafafa; color: #999; }
.unmet { color: #a00; font-weight: bold; } .met { color: #070; }
pre { background: #f6f6f6; padding: 0.5em; white-space: pre-wrap; }
"""


def _e(text):
    return html.escape(str(text), quote=True)


def _cell(o, bound):
    if o is None:
        return '<td class="cell v-none">-</td>'
    title = f' title="{_e(o.detail)}"' if o.verdict != "AC" and o.detail else ""
    if o.verdict == "CE":
        return f'<td class="cell v-CE"{title}><b>CE</b></td>'
    t, m = bound
    again = f"<br>on run {o.reruns + 1}" if o.reruns else ""
    return (f'<td class="cell v-{_e(o.verdict)}"{title}><b>{_e(o.shown_verdict())}</b>'
            f'<small>{o.time_s:.2f} / {t:g} s<br>{o.memory_mib:.0f} / {m:g} MiB{again}</small></td>')


def render(runs, results, expectations, notes, bounds, title="judge"):
    """The page.  runs, results, expectations, notes as report.render takes
    them; bounds: label -> (time limit s, memory limit MiB) of its runs."""
    names = []
    for _, tests in runs:
        names += [t.name for t in tests if t.name not in names]
    out = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8">', f"<title>{_e(title)}</title>",
           f"<style>{_STYLE}</style></head><body>", f"<h1>{_e(title)}</h1>"]
    out.append('<h2>Verdicts</h2><table id="verdicts"><tr><th>test</th>'
               + "".join(f"<th>{_e(label)}</th>" for label, _ in runs) + "</tr>")
    for name in names:
        out.append(f"<tr><th>{_e(name)}</th>" + "".join(_cell(results[label].get(name), bounds[label])
                                                         for label, _ in runs) + "</tr>")
    out.append("</table>")
    why = report.reasons(runs, results)
    if why:
        out.append('<h2>First reasons</h2><ul id="reasons">')
        out += [f"<li><b>{_e(label)}</b>: {_e(test)} {_e(v)}{': ' + _e(d) if d else ''}</li>"
                for label, test, v, d in why]
        out.append("</ul>")
    out.append('<h2>Summary</h2><table id="summary"><tr><th>solution</th><th>verdict</th><th>expected</th>'
               "<th>slowest test</th><th>largest memory</th></tr>")
    for label, tests in runs:
        v, slow, t, big, m = report.summary(tests, results[label])
        want, unmet = expectations.get(label, (None, ""))
        said = ("-" if want is None else f'<span class="unmet">{_e(want)}: NOT MET, {_e(unmet)}</span>' if unmet
                else f'<span class="met">{_e(want)}: met</span>')
        out.append(f'<tr><th>{_e(label)}</th><td class="cell v-{_e(v)}"><b>{_e(v)}</b></td><td>{said}</td>'
                   f"<td>{_e(slow)} {t:.2f} s</td><td>{_e(big)} {m:.0f} MiB</td></tr>")
    out.append('</table><h2>Limits and notes</h2><div id="notes">')
    out += [f"<pre>{_e(n)}</pre>" for n in notes]
    out.append("</div></body></html>")
    return "\n".join(out) + "\n"
