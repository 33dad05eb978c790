#!/usr/bin/env python3
"""Every record of the mutants' reasons file still names a line of the
programs it names: its "- " line, white space collapsed, stands in each
program's upload file.  A record whose line has gone explains a survivor
that can no longer come up; the program changed and the record has to.

Usage: check_reasons.py TOOLS_DIR BUNDLES_DIR REASONS_FILE
"""
import os
import sys

tools, bundles, reasons_file = sys.argv[1:4]
sys.path.insert(0, tools)
from vwtools.cli import ToolError  # noqa: E402
from vwtools.judge.mutants.mutants_report import read_reasons  # noqa: E402

try:
    reasons = read_reasons(reasons_file)
except ToolError as e:
    print("FAIL", e)
    sys.exit(1)
texts, stale = {}, []
for program, before, _ in sorted(reasons):
    if program not in texts:
        path = os.path.join(bundles, program + ".cpp")
        try:
            with open(path) as f:
                texts[program] = " ".join(f.read().split())
        except OSError as e:
            print(f"FAIL cannot read {path}: {e.strerror}")
            sys.exit(1)
    if before not in texts[program]:
        stale.append(f"{program}: {before}")
for s in stale:
    print("FAIL no longer in the program:", s)
print(f"{len(stale)} stale record(s)" if stale else
      f"every one of the {len(reasons)} records names a line its program has")
sys.exit(1 if stale else 0)
