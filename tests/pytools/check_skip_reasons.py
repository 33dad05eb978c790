#!/usr/bin/env python3
"""tests/skip_reasons.py on the JUnit file of a real ctest run: a small CMake
project whose tests skip in each way (a SKIPPED: line among others, a last
line only, no output, disabled) beside one that passes; each skipped test
must be listed once with its reason, the passing one not at all.

usage: check_skip_reasons.py SOURCE_DIR   (the project's root)"""

import os
import subprocess
import sys
import tempfile

CASES = [  # test, its shell command, the line skip_reasons.py must print
    ("said", "echo looking; echo 'SKIPPED: no widget here'; echo bye; exit 77", "said: skipped: no widget here"),
    ("last_line", "echo 'widget not found: skipped'; exit 77", "last_line: skipped: widget not found: skipped"),
    ("silent", "exit 77", "silent: skipped: SKIP_RETURN_CODE=77"),
    ("passes", "echo 'SKIPPED: not really'; exit 0", None),
]


def main():
    script = os.path.join(sys.argv[1], "tests", "skip_reasons.py")
    with tempfile.TemporaryDirectory() as tmp:
        src, build = os.path.join(tmp, "src"), os.path.join(tmp, "build")
        os.mkdir(src)
        lines = ["cmake_minimum_required(VERSION 3.21)", "project(skips NONE)", "enable_testing()"]
        for name, command, _ in CASES:
            lines.append(f'add_test(NAME {name} COMMAND sh -c "{command}")')
            lines.append(f"set_tests_properties({name} PROPERTIES SKIP_RETURN_CODE 77)")
        lines.append('add_test(NAME off COMMAND sh -c "exit 1")')
        lines.append("set_tests_properties(off PROPERTIES DISABLED TRUE)")
        with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run(["cmake", "-S", src, "-B", build], check=True, capture_output=True)
        junit = os.path.join(tmp, "junit.xml")
        subprocess.run(["ctest", "--output-junit", junit], cwd=build, capture_output=True)
        got = subprocess.run([sys.executable, script, junit], capture_output=True, text=True, check=True)
    want = sorted([line for _, _, line in CASES if line] + ["off: skipped: Disabled"])
    if sorted(got.stdout.splitlines()) != want:
        print("FAIL: skip_reasons.py printed:\n" + got.stdout + "want:\n" + "\n".join(want))
        return 1
    print(f"{len(want)} skipped tests listed with their reasons")
    return 0


if __name__ == "__main__":
    sys.exit(main())
