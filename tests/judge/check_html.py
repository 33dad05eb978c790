#!/usr/bin/env python3
"""judge --html, as a browser shows it: judge writes the page for four
solutions on the fixture set (AC, WA, RTE and one that does not compile);
headless Chromium renders it (--dump-dom), and the rendered document must
hold one cell per solution in its verdict's colour class, the times against
the limits, the WA cell's reason as its title, each failed solution's first
reason, the summary and the limits; the page must load nothing from
elsewhere; a screenshot must be a PNG of more than one colour.  Also writes
the screenshot to DOCS_IMG when given (docs/img/judge-html.png).

usage: check_html.py BIN_DIR FIXTURE_DIR [DOCS_IMG]; exit 77 without chromium."""

import html.parser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


class Cells(html.parser.HTMLParser):
    """The cells of the rendered tables: (table id, tag, attributes, text)."""

    def __init__(self):
        super().__init__()
        self.table, self.cells, self.open, self.items, self.refs = None, [], None, [], []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "table":
            self.table = a.get("id")
        if tag in ("td", "th", "li"):
            self.open = [self.table, tag, a, ""]
        for key in ("src", "href"):
            if key in a:
                self.refs.append(a[key])

    def handle_data(self, data):
        if self.open:
            self.open[3] += data

    def handle_endtag(self, tag):
        if tag in ("td", "th", "li") and self.open:
            (self.items if tag == "li" else self.cells).append(tuple(self.open))
            self.open = None


def png_colours(path):
    """The number of distinct byte values in the PNG's pixel data (its
    filtered scanlines), 0 when it is not a PNG."""
    data = open(path, "rb").read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return 0
    at, idat = 8, b""
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + size]
        at += 12 + size
    return len(set(zlib.decompress(idat)))


def chromium(args, home):
    return subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                           "--disable-extensions", *args], capture_output=True, text=True, timeout=120,
                          env={**os.environ, "HOME": home})


def main():
    bin_dir, fixtures = sys.argv[1], sys.argv[2]
    if not shutil.which("chromium"):
        print("SKIP: no chromium (Debian's package chromium)")
        return 77
    s = os.path.join(fixtures, "solutions")
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "report.html")
        r = subprocess.run([os.path.join(bin_dir, "judge"), "-t", "1", "-m", "64", "--task", "query", "--html", page,
                            os.path.join(fixtures, "set"), os.path.join(s, "accepted", "echo_sample.cpp"),
                            os.path.join(s, "wrong_answer", "off_by_one.cpp"),
                            os.path.join(s, "run_time_error", "crash.cpp"), os.path.join(fixtures, "broken.cpp=CE")],
                           capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            fail(f"judge --html: exit {r.returncode}: {r.stderr[-2000:]}")
            return 1
        text = open(page).read()
        home = os.path.join(tmp, "home")
        os.mkdir(home)
        dom = chromium(["--dump-dom", "file://" + page], home)
        parsed = Cells()
        parsed.feed(dom.stdout)
        if parsed.refs:
            fail(f"the page refers to other files or hosts: {parsed.refs}")
        if "http://" in text or "https://" in text:
            fail("the page names a host")
        cells = [c for c in parsed.cells if c[0] == "verdicts" and c[1] == "td"]
        want = [("AC", "echo_sample"), ("WA", "off_by_one"), ("RTE", "crash"), ("CE", "broken")]
        if [c[2].get("class") for c in cells] != [f"cell v-{v}" for v, _ in want]:
            fail(f"the rendered verdict cells: {[(c[2], c[3]) for c in cells]} (dump: {dom.stderr[-500:]})")
        else:
            for (v, label), (_, _, attrs, shown) in zip(want, cells):
                if not shown.startswith(v):
                    fail(f"{label}'s cell shows {shown!r}, not {v}")
                if v in ("AC", "WA", "RTE") and ("/ 1 s" not in shown or "/ 64 MiB" not in shown):
                    fail(f"{label}'s cell does not show time and memory against the limits: {shown!r}")
            if "expected 2, found 3" not in cells[1][2].get("title", ""):
                fail(f"the WA cell's title is not check's reason: {cells[1][2]}")
            if "SIG" not in cells[2][2].get("title", "") and "exit" not in cells[2][2].get("title", ""):
                fail(f"the RTE cell's title names no signal or status: {cells[2][2]}")
        reasons = " | ".join(i[3] for i in parsed.items)
        for label, word in (("off_by_one", "expected 2, found 3"), ("broken", "error"), ("crash", "RTE")):
            if label not in reasons or word not in reasons:
                fail(f"the first reasons lack {label} ({word}): {reasons}")
        summary = [c[3] for c in parsed.cells if c[0] == "summary"]
        if "CE: met" not in summary or "WA: met" not in summary:
            fail(f"the summary: {summary}")
        if "time limit 1 s" not in dom.stdout:
            fail("the limits are not on the page")
        shot = os.path.join(tmp, "shot.png")
        chromium([f"--screenshot={shot}", "--window-size=1000,760", "file://" + page], home)
        if not os.path.isfile(shot) or os.path.getsize(shot) < 2000 or png_colours(shot) < 8:
            fail(f"the screenshot is missing or blank ({os.path.getsize(shot) if os.path.isfile(shot) else 0} bytes)")
        elif len(sys.argv) > 3:
            shutil.copyfile(shot, sys.argv[3])
    print("judge --html: rendered by Chromium" if not failures else f"judge --html: {len(failures)} failures")
    return 1 if failures else 0


sys.exit(main())
