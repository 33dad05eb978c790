#!/usr/bin/env python3
"""Each package zip checked against the rules by which DOMjudge's problem
import reads a zip (what it takes from where, what it drops silently and
what makes it refuse the zip), so that the zip imports as it is:

- problem.yaml at the root (else: "ZIP file contains neither ...");
- the time limit: .timelimit at the root, a number, and no other limit
  (domjudge-problem.ini, limits.time_limit) beside it, equal to the limit
  the package writer derived (its log line "time limit is N s (.timelimit)");
- limits.memory a whole number of MiB;
- a statement it imports: problem_statement/problem.pdf (a PDF) where
  lualatex was at hand when the packages were written, else said;
- every .in of data/sample/ and data/secret/ with its .ans (an .in without
  one is dropped silently), LF line ends;
- validation custom: every file of output_validators/ under one folder,
  no two with one base name (the files are flattened), a run or a build
  that makes one, and the build naming no subfolder;
- every file of submissions/ at submissions/FOLDER/FILE (deeper ones are
  skipped silently), FOLDER one of the verdicts it knows, the language
  known by the extension, at most 256 KiB, an @EXPECTED_RESULTS@ line, if
  any, naming the folder's verdict, and the source compiling with its C++
  command (no -std option: the compiler's default standard).

usage: check_domjudge.py WRITE_LOG ZIP...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

import yaml

# The folder names DOMjudge maps to its verdicts, and the C++ extensions of
# its default languages.
VERDICTS = {"accepted": "CORRECT", "wrong_answer": "WRONG-ANSWER", "time_limit_exceeded": "TIMELIMIT",
            "run_time_error": "RUN-ERROR"}
CXX = ("cpp", "cc", "cxx", "c++")
SOURCE_LIMIT = 256 * 1024
COMPILE = ["g++", "-x", "c++", "-Wall", "-O2", "-static", "-pipe"]
EXPECTED = re.compile(r"@EXPECTED_RESULTS@: (.*)")


def stated_limits(log_path):
    """{package: time limit} from the package writer's log."""
    out = {}
    for line in open(log_path, encoding="utf-8", errors="replace"):
        m = re.search(r"make-tests: (\w+): .*so the time limit is ([0-9.]+) s \(\.timelimit\)", line)
        if m:
            out[m.group(1)] = float(m.group(2))
    return out


def problems(zip_path, stated, work):
    z = zipfile.ZipFile(zip_path)
    names = [i.filename for i in z.infolist() if not i.is_dir()]
    have = set(names)
    out = []
    if not re.sub(r"[^a-zA-Z0-9-_]", "", os.path.basename(zip_path)[:-4]):
        out.append("no external id can be made of the zip's name")
    if "problem.yaml" not in have:
        return out + ["no problem.yaml at the root: refused"]
    meta = yaml.safe_load(z.read("problem.yaml")) or {}
    limits = meta.get("limits") or {}

    # The time limit.
    if "domjudge-problem.ini" in have or "time_limit" in limits:
        out.append("a time limit beside .timelimit (domjudge-problem.ini or limits.time_limit)")
    if ".timelimit" not in have:
        out.append("no .timelimit: DOMjudge's default of 10 s applies")
    else:
        text = z.read(".timelimit").decode("ascii", "replace").strip()
        if not re.fullmatch(r"[0-9]+(\.[0-9]+)?", text):
            out.append(f".timelimit {text!r} is not a number: refused")
        elif stated is None or float(text) != stated:
            out.append(f".timelimit says {text} s, the writer derived {stated} s")
    if "memory" in limits and not (isinstance(limits["memory"], int) and limits["memory"] > 0):
        out.append(f"limits.memory {limits['memory']!r} is not a whole number of MiB")

    # The statement.
    statement = next((f"{d}problem.{t}" for d in ("problem_statement/", "") for t in ("pdf", "html", "txt")
                      if f"{d}problem.{t}" in have), None)
    if statement is None:
        if shutil.which("lualatex"):
            out.append("no problem_statement/problem.pdf, .html or .txt: teams get no statement")
        else:
            print(f"{zip_path}: no statement imported (no lualatex here to render problem.pdf)")
    elif statement.endswith(".pdf") and not z.read(statement).startswith(b"%PDF-"):
        out.append(f"{statement} is not a PDF")

    # The test data.
    for group in ("sample", "secret"):
        ins = [n for n in names if n.startswith(f"data/{group}/") and n.endswith(".in")]
        if group == "secret" and not ins:
            out.append("data/secret/ holds no test")
        for n in ins:
            if n[:-3] + ".ans" not in have:
                out.append(f"{n} has no .ans: dropped")
            elif b"\r" in z.read(n) + z.read(n[:-3] + ".ans"):
                out.append(f"{n}: Windows line ends")

    # The output validator.
    if str(meta.get("validation", "default")).startswith("custom"):
        files = [n for n in names if n.startswith("output_validators/")]
        folders = {os.path.dirname(n) for n in files}
        bases = [os.path.basename(n) for n in files]
        if len(folders) != 1:
            out.append(f"output validators in {len(folders)} folders, not one: refused")
        if len(set(bases)) != len(bases):
            out.append("two output validator files with one base name, which flattening merges")
        if "run" not in bases and "build" not in bases:
            out.append("the output validator has neither run nor build")
        for n in files:
            lines = [ln for ln in z.read(n).decode(errors="replace").splitlines() if not ln.startswith("#")]
            if os.path.basename(n) == "build" and any("/" in ln for ln in lines):
                out.append(f"{n} names a path, but the validator's files are flattened into one folder")

    # The submissions.
    subs = [n for n in names if n.startswith("submissions/")]
    if not any(n.startswith("submissions/accepted/") for n in subs):
        out.append("no accepted submission")
    for n in subs:
        parts = n.split("/")
        if len(parts) != 3:
            out.append(f"{n}: not at submissions/FOLDER/FILE, skipped")
            continue
        verdict = VERDICTS.get(parts[1])
        if verdict is None:
            out.append(f"{n}: folder {parts[1]} is no verdict DOMjudge knows")
        if parts[2].rsplit(".", 1)[-1] not in CXX:
            out.append(f"{n}: no language for its extension")
            continue
        source = z.read(n)
        if len(source) > SOURCE_LIMIT:
            out.append(f"{n}: {len(source)} bytes, over the 256 KiB a submission may have")
        m = EXPECTED.search(source.decode(errors="replace"))
        if m and verdict not in [v.strip().upper() for v in m.group(1).split(",")]:
            out.append(f"{n}: @EXPECTED_RESULTS@ {m.group(1)!r} does not name {verdict}")
        src = os.path.join(work, "src.cpp")
        open(src, "wb").write(source)
        r = subprocess.run(COMPILE + ["-o", os.path.join(work, "a.out"), src], capture_output=True, text=True)
        if r.returncode != 0:
            out.append(f"{n}: does not compile with DOMjudge's C++ command: {r.stderr.strip()[:300]}")
    return out


def main():
    log, zips = sys.argv[1], sys.argv[2:]
    stated = stated_limits(log)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="domjudge-rules-") as work:
        for zp in zips:
            found = problems(zp, stated.get(os.path.basename(zp)[:-4]), work)
            for p in found:
                print(f"FAIL: {zp}: {p}")
            failed += bool(found)
            if not found:
                print(f"{zp}: imports as DOMjudge reads it (files at the root, time limit "
                      f"{stated.get(os.path.basename(zp)[:-4]):g} s from .timelimit)")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
