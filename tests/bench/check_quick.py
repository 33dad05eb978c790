#!/usr/bin/env python3
"""bench/run --quick from a copy of the source tree: it runs every program on
every family that gen lists, shows time and memory for each and the verdict
under the stated limit as address space, the smallest address space of each
program, draws the plot, and writes under the build tree, leaving the
committed results alone.  Without gnuplot it fails on its own (exit 3), and
--no-plot does the rest.

usage: check_quick.py BIN SOURCE_DIR release|sanitized
(in the sanitizer build no address-space limit can be met: there a smallest
limit "more than N" is taken as found.)
"""
import os
import shutil
import subprocess
import sys
import tempfile

bin_dir, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sanitized = sys.argv[3] == "sanitized"
problems = []
with tempfile.TemporaryDirectory(prefix="check_bench.") as work:
    src = os.path.join(work, "src")
    os.makedirs(os.path.join(src, "bench"))
    for name in ("run", "address_space.py", "box_cost.py"):
        shutil.copy(os.path.join(source, "bench", name), os.path.join(src, "bench", name))
    shutil.copytree(os.path.join(source, "tools", "vwtools"), os.path.join(src, "tools", "vwtools"))
    shutil.copytree(os.path.join(source, "problems"), os.path.join(src, "problems"))
    committed = {"RESULTS.md": b"committed results\n", "scaling.png": b"committed plot\n"}
    for name, data in committed.items():
        open(os.path.join(src, "bench", name), "wb").write(data)
    fake_bin = os.path.join(work, "build", "bin")
    os.makedirs(os.path.dirname(fake_bin))
    os.symlink(bin_dir, fake_bin)
    r = subprocess.run([os.path.join(src, "bench", "run"), "--quick", "--bin", fake_bin],
                       capture_output=True, text=True, timeout=420)
    if r.returncode != 0:
        problems.append(f"exit status {r.returncode}: {r.stderr[-800:]}")
    for name, data in committed.items():
        if open(os.path.join(src, "bench", name), "rb").read() != data:
            problems.append(f"--quick overwrote the committed bench/{name}")
    out = os.path.join(work, "build", "bench-quick")
    report = open(os.path.join(out, "RESULTS.md")).read() if os.path.exists(os.path.join(out, "RESULTS.md")) else ""
    if not report:
        problems.append(f"no report in {out}")
    if open(os.path.join(out, "scaling.png"), "rb").read(8) != b"\x89PNG\r\n\x1a\n" if os.path.exists(os.path.join(out, "scaling.png")) else True:
        problems.append(f"no PNG plot in {out}")
    families = subprocess.run([os.path.join(bin_dir, "gen"), "--list"], capture_output=True,
                              text=True).stdout.split()
    programs = [p for p in ("treap_walk", "treap_walk_pruned", "sets_walk", "block_sweep",
                            "block_sweep_plain") if os.access(os.path.join(bin_dir, p), os.X_OK)]
    # A family's first row is in the time table, its second in the memory table.
    rows = {}
    for line in report.splitlines():
        if line.startswith("| "):
            rows.setdefault(line.split("|")[1].strip(), []).append(line)
    # The box's cost over a direct run, as a ratio, on both programs.
    for name in ("treap_walk, random log", "empty program (/bin/true)"):
        cells = [c.strip() for c in rows.get(name, [""])[0].split("|")[2:5]]
        if len(cells) != 3 or not cells[2].replace(".", "", 1).isdigit():
            problems.append(f"no ratio of the box's cost for {name}: {rows.get(name)}")
    for fam in families:
        if fam in ("small", "small-badk", "medium") or fam.startswith("split-"):
            continue  # too small to time, or shuffle_split's task
        row = rows.get(fam, [])
        # Each timed program: "seconds (ratio, MiB)", then "MiB, passes" (or fails).
        if not row or row[0].count(", ") < len(programs):
            problems.append(f"no row with time and memory of {len(programs)} programs for {fam}")
        if len(row) < 2 or row[1].count("passes") + row[1].count("fails") != len(programs):
            problems.append(f"no row with the address-space verdicts of {len(programs)} programs for {fam}")
    for p in programs:
        cells = [c.strip() for c in rows.get(f"`{p}`", [""])[0].split("|")[1:-1]]
        # program, family, peak, smallest limit per stack setting, above the peak
        found = [c.isdigit() or (sanitized and c.startswith("more than ")) for c in cells[3:5]]
        if len(cells) != 6 or not all(found):
            problems.append(f"no smallest address space for {p}: {cells}")
    if "Quick mode" not in report or "n = q = 1000, 2000, 4000" not in report:
        problems.append("the quick report does not say what it measured")

    # Without gnuplot: the arguments are checked first (a usage error stays
    # one), then the missing gnuplot is its own error, before any run;
    # --no-plot runs the rest and writes the report without the plot.
    path = os.path.join(work, "path")
    os.makedirs(path)
    os.symlink(sys.executable, os.path.join(path, "python3"))
    noplot = os.path.join(work, "noplot")
    os.makedirs(noplot)

    def bench(*args):
        return subprocess.run([os.path.join(src, "bench", "run"), "--bin", fake_bin, *args],
                              capture_output=True, text=True, timeout=420, env=dict(os.environ, PATH=path))
    r = bench("--runs", "0")
    if r.returncode != 2:
        problems.append(f"without gnuplot, --runs 0: exit status {r.returncode}, not 2: {r.stderr[-300:]}")
    r = bench("--quick", "--out", os.path.join(noplot, "RESULTS.md"))
    if r.returncode != 3 or "apt-get install gnuplot-nox" not in r.stderr or os.listdir(noplot):
        problems.append(f"without gnuplot: exit status {r.returncode}, wrote {os.listdir(noplot)}, "
                        f"said: {r.stderr[-300:]}")
    r = bench("--quick", "--no-plot", "--out", os.path.join(noplot, "RESULTS.md"))
    written = sorted(os.listdir(noplot))
    text = open(os.path.join(noplot, "RESULTS.md")).read() if written == ["RESULTS.md"] else ""
    if r.returncode != 0 or not text or "![" in text or "| random |" not in text:
        problems.append(f"--no-plot without gnuplot: exit status {r.returncode}, wrote {written}: "
                        f"{r.stderr[-300:]}")
for p in problems:
    print("FAIL " + p)
print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
sys.exit(1 if problems else 0)
