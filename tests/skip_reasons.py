#!/usr/bin/env python3
"""Prints "TEST: skipped: REASON", one line for each test that ctest did not
run, from the JUnit file of `ctest --output-junit FILE`.

The reason is the test's own: the text after "SKIPPED: " on a line of its
output (the convention of this project's tests), else the last line of its
output; ctest's own word (a disabled test, a fixture that failed, the skip
status) where the test printed nothing.  Nothing is printed when every test
ran.

Exit status: 0, or 2 when the file cannot be read (or a usage error)."""

import argparse
import sys
import xml.etree.ElementTree as ET


def reason(case):
    out = [line.strip() for line in (case.findtext("system-out") or "").splitlines()]
    out = [line for line in out if line]
    for line in out:
        if line.startswith("SKIPPED: "):
            return line[len("SKIPPED: "):]
    if out:
        return out[-1]
    skipped = case.find("skipped")
    return (skipped.get("message") if skipped is not None else "") or "no reason given"


def main():
    p = argparse.ArgumentParser(prog="skip_reasons.py", description=__doc__.split("\n\n")[0],
                                epilog="example: ctest --output-junit /tmp/j.xml; tests/skip_reasons.py /tmp/j.xml")
    p.add_argument("junit_file", help="the file of ctest --output-junit")
    args = p.parse_args()
    try:
        cases = ET.parse(args.junit_file).getroot().iter("testcase")
    except (OSError, ET.ParseError) as e:
        print(f"skip_reasons.py: cannot read {args.junit_file}: {e}", file=sys.stderr)
        return 2
    for case in cases:
        if case.get("status") in ("notrun", "disabled") or case.find("skipped") is not None:
            print(f"{case.get('name')}: skipped: {reason(case)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
