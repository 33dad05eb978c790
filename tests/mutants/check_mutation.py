#!/usr/bin/env python3
"""The changes mutants makes, on small pieces of C++: each kind where it
belongs, none in an #include, a comment, a string, an assert, template
arguments or a declaration.

Usage: check_mutation.py TOOLS_DIR (the folder holding vwtools/).
"""
import sys

sys.path.insert(0, sys.argv[1])
from vwtools.judge.mutants import mutation  # noqa: E402

HEAD = "#include <vector>\n// a < b == c\nint f(int a, int b);\n"

# (code inside a function body, changes that must be made, changes that must not)
# A change is "kind: after" as the mutated line shows it, white space collapsed.
CASES = [
    ("if (a < b) a = b;", ["relational: if (a <= b) a = b;", "negate: if (!(a < b)) a = b;",
                           "delete: if (a < b) ;"], ["relational: #include <=vector>"]),
    ("a = b == 3 ? 1 : 2;", ["relational: a = b != 3 ? 1 : 2;", "constant: a = b == 4 ? 1 : 2;",
                             "constant: a = b == 2 ? 1 : 2;"], []),
    ("std::vector<int> v(a + 1);", ["arithmetic: std::vector<int> v(a - 1);"],
     ["relational: std::vector<=int> v(a + 1);", "relational: std::vector<int>= v(a + 1);"]),
    ("a = static_cast<int>(b) * 2;", ["arithmetic: a = static_cast<int>(b) / 2;",
                                      "narrow: a = (short)(static_cast<int>(b) * 2);"],
     ["relational: a = static_cast<=int>(b) * 2;"]),
    ("a = b & 0xff;", ["mask: a = b | 0xff;", "mask: a = b & 0x7f;", "constant: a = b & 0x100;",
                       "narrow: a = ((int)((unsigned)(b & 0xff) << 12) >> 12);"], []),
    ("a = 5;", [], ["narrow: a = (signed char)(5);"]),
    ("a = 70000;", ["narrow: a = (short)(70000);"], []),
    ("std::cin >> a >> b;", ["narrow: (std::cin >> a >> b, b = (signed char)(b));"], []),
    ("v.push_back({a, {b, 3}});", ["narrow: v.push_back({a, {(short)(b), 3}});"], []),
    ("a++;", ["arithmetic: a--;", "delete: ;"], []),
    ("f(a, b);", ["swap-args: f(b, a);", "delete: ;"], []),
    ("std::swap(a, b);", [], ["swap-args: std::swap(b, a);"]),
    ("int& r = a; r = 1;", [], ["narrow: int& r = (short)(a); r = 1;"]),
    ("for (int i = 0; i < a; i++) b += i;",
     ["negate: for (int i = 0; !(i < a); i++) b += i;", "arithmetic: for (int i = 0; i < a; i++) b -= i;",
      "delete: for (int i = 0; i < a; i++) ;"], []),
    ('assert(a < b); const char* s = "a < b";', [],
     ["relational: assert(a <= b); const char* s = \"a < b\";"]),
]


def changes(code):
    text = HEAD + "void g(int a, int b, std::vector<int>& v) {\n" + code + "\n}\n"
    line = text.count("\n", 0, text.index(code)) + 1
    out = set()
    for m in mutation.mutants(text):
        if m.line == line:
            after = m.apply(text).splitlines()[line - 1]
            out.add(f"{m.kind}: {' '.join(after.split())}")
    return out


failed = 0
for code, must, must_not in CASES:
    got = changes(code)
    for c in must:
        if c not in got:
            failed += 1
            print(f"FAIL {code!r}: no change '{c}'; made: {sorted(got)}")
    for c in must_not:
        if c in got:
            failed += 1
            print(f"FAIL {code!r}: made '{c}'")
# The header lines (an #include, a comment, a declaration) are never changed.
head_lines = HEAD.count("\n")
stray = [m for m in mutation.mutants(HEAD + "void g() {}\n") if m.line <= head_lines]
if stray:
    failed += 1
    print("FAIL changes in the header lines: " + ", ".join(f"{m.kind} {m.change()}" for m in stray))
# A seeded sample is the same every time and keeps source order.
found = mutation.mutants(HEAD + "void g(int a, int b, std::vector<int>& v) {\n" +
                         "\n".join(c for c, _, _ in CASES) + "\n}\n")
one, two = mutation.sample(found, 10, 7, "p"), mutation.sample(found, 10, 7, "p")
if [m.number for m in one] != [m.number for m in two] or [m.number for m in one] != sorted(m.number for m in one):
    failed += 1
    print("FAIL the seeded sample changes from run to run or is out of order")
print(f"{len(CASES)} cases, {failed} failure(s)")
sys.exit(1 if failed else 0)
