#!/usr/bin/env python3
"""A patch of a program's sources applied to its bundle: a table of bundles
and patches with the text expected, or the error when the hunk is not there
or not in one place only.

usage: check_patch_bundle.py BIN_DIR
"""
import sys

sys.path.insert(0, sys.argv[1])
from vwtools import patch_bundle  # noqa: E402

BUNDLE = """// ---- a/x.h ----
int f();

// ---- a/x.cpp ----
int f() {
  return 1;
}
int g() {
  return 1;
}
"""

# (what, patch, expected text or None for an error)
CASES = [
    ("context all there",
     "--- a/x.cpp\n+++ b/x.cpp\n@@ -1,3 +1,3 @@\n int f() {\n-  return 1;\n+  return 2;\n }\n",
     BUNDLE.replace("int f() {\n  return 1;", "int f() {\n  return 2;")),
    # The source had #pragma once and an include the bundle dropped.
    ("leading context missing",
     "--- a/x.cpp\n+++ b/x.cpp\n@@ -1,4 +1,4 @@\n #include \"x.h\"\n int f() {\n-  return 1;\n+  return 3;\n }\n",
     BUNDLE.replace("int f() {\n  return 1;", "int f() {\n  return 3;")),
    ("trailing context missing",
     "--- a/x.h\n+++ b/x.h\n@@ -1,3 +1,3 @@\n-int f();\n+int f(int);\n \n #pragma once\n",
     BUNDLE.replace("int f();", "int f(int);")),
    ("two hunks",
     "--- a/x.cpp\n+++ b/x.cpp\n@@ -1,2 +1,2 @@\n-int f() {\n+int f2() {\n   return 1;\n"
     "@@ -4,2 +4,2 @@\n-int g() {\n+int g2() {\n   return 1;\n",
     BUNDLE.replace("int f() {", "int f2() {").replace("int g() {", "int g2() {")),
    ("lines found twice", "--- a/x.cpp\n+++ b/x.cpp\n@@ -2,1 +2,1 @@\n-  return 1;\n+  return 0;\n", None),
    ("lines found nowhere", "--- a/x.cpp\n+++ b/x.cpp\n@@ -2,1 +2,1 @@\n-  return 7;\n+  return 0;\n", None),
    ("counts that do not fit", "--- a/x.cpp\n+++ b/x.cpp\n@@ -2,2 +2,2 @@\n-  return 1;\n+  return 0;\n", None),
    ("no hunk", "--- a/x.cpp\n+++ b/x.cpp\n", None),
]

failures = []
for what, patch, want in CASES:
    try:
        got = patch_bundle.apply(BUNDLE, patch)
    except patch_bundle.PatchError as e:
        got = None
        if want is not None:
            failures.append(f"{what}: refused ({e})")
        continue
    if want is None:
        failures.append(f"{what}: applied, but should be refused")
    elif got != want:
        failures.append(f"{what}: got\n{got}")

for f in failures:
    print("FAIL:", f)
print(f"patch_bundle: {len(CASES)} cases, {len(failures)} failed")
sys.exit(1 if failures else 0)
