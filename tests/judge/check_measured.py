#!/usr/bin/env python3
"""What a new user met with a package of their own, row by row: each row a
command on a small fixture (a package "tiny" made here: a Python input
validator and a C++ output validator as single files, submissions in C++
and Python; an interactive one; the judge fixture set) with the exit status
and the words its output must hold (and must not, for a row with NOT).

usage: check_measured.py BIN_DIR FIXTURE_DIR"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ordinary_user  # noqa: E402

bin_dir, fixtures = (os.path.abspath(a) for a in sys.argv[1:3])
failures = []

TINY = {
    "problem.yaml": "name: Tiny\nsource: Tests\nlicense: cc by\nvalidation: custom\n",
    "problem_statement/problem.en.tex": "\\problemname{Tiny}\nAdd two numbers.\n",
    "data/sample/01.in": "1 2\n", "data/sample/01.ans": "3\n",
    "data/secret/01.in": "20 22\n", "data/secret/01.ans": "42\n",
    "data/secret/group/02.in": "1 1\n", "data/secret/group/02.ans": "2\n",
    "input_validators/validate.py": "import sys\na, b = map(int, sys.stdin.read().split())\nsys.exit(42)\n",
    "output_validators/same.cpp": "#include <cstdio>\n#include <string>\nint main(int, char** argv) { long want, got;\n"
                                  "  FILE* a = std::fopen(argv[2], \"r\"); std::fscanf(a, \"%ld\", &want);\n"
                                  "  if (std::scanf(\"%ld\", &got) != 1 || got != want) {\n"
                                  "    FILE* m = std::fopen((std::string(argv[3]) + \"judgemessage.txt\").c_str(), \"w\");\n"
                                  "    std::fprintf(m, \"expected %ld\", want); return 43; }\n  return 42; }\n",
    "submissions/accepted/add.py": "print(sum(map(int, input().split())))\n",
    "submissions/accepted/add.cpp": "#include <iostream>\nint main(){long a,b; std::cin>>a>>b; std::cout<<a+b<<'\\n';}\n",
    "submissions/wrong_answer/sub.py": "a, b = map(int, input().split())\nprint(a - b)\n",
}
GUESS = {
    "problem.yaml": "name: Guess\nvalidation: custom interactive\n",
    "data/secret/01.in": "7\n", "data/secret/01.ans": "7\n",
    "input_validators/ok.py": "import sys\nsys.exit(42)\n",
    "output_validators/v.py": "import sys\nv = int(open(sys.argv[1]).read())\nfor _ in range(20):\n"
                              "    g = int(input())\n    if g == v:\n        print('correct', flush=True)\n"
                              "        sys.exit(42)\n    print('higher' if g < v else 'lower', flush=True)\n"
                              "sys.exit(43)\n",
    "submissions/accepted/up.py": "g = 1\nwhile True:\n    print(g, flush=True)\n    if input() == 'correct':\n"
                                  "        break\n    g += 1\n",
}
# A correct query solution that first recurses 100 MiB deep: a crash under
# the shell's 8 MiB stack, AC under judge's.
DEEP = r"""#include <unistd.h>
static int depth(int n) { volatile char pad[1000]; pad[0] = 1; return n ? depth(n - 1) + pad[0] : 0; }
int main(int, char** argv) { if (depth(100000) < 0) return 1; execv("%s", argv); return 1; }
"""


def make(root, files):
    for rel, text in files.items():
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)
    return root


def tool(name):
    return os.path.join(bin_dir, name)


def on_terminal(command, columns=160):
    """command run on a pseudo-terminal of the given width (script(1))."""
    line = f"stty cols {columns}; " + " ".join(f"'{w}'" for w in command)
    return ["script", "-qec", line, "/dev/null"]


def rows(tmp):
    tiny, guess = make(os.path.join(tmp, "tiny"), TINY), make(os.path.join(tmp, "guess"), GUESS)
    scoring = make(os.path.join(tmp, "scoring"), {**TINY, "problem.yaml": "name: Tiny\ntype: scoring\n"})
    make(tmp, {"mine.cpp": TINY["submissions/accepted/add.cpp"], "mysplit.cpp": "int main(){}\n",
               "broken.cpp": "int main() { return undefined_name; }\n",
               "treap_walk-deep.cpp": DEEP % tool("treap_walk"), "bad.in": "3 1 0\n2 9 1\n", "answers": "1 2 3\n"})
    s, fset, md = os.path.join(fixtures, "solutions"), os.path.join(fixtures, "set"), os.path.join(tmp, "r.md")
    sols = [os.path.join(s, "wrong_answer", "off_by_one.cpp"), os.path.join(s, "accepted", "echo_sample.cpp")]
    long_names = []
    for i in range(4):
        p = os.path.join(tmp, f"a_rather_long_solution_name_number_{i}.cpp")
        shutil.copy(sols[i % 2], p)
        long_names.append(p)
    walk = os.path.join(os.path.dirname(fixtures), "..", "samples", "walkthrough.in")
    # (what was measured, command, exit status, regexes the output holds, regexes it must not hold)
    return [
        ("validators as single files (.py, .cpp), a Python submission", [tool("judge"), tiny], 0,
         [r"submissions/accepted/add\.py: AC", r"submissions/wrong_answer/sub\.py: WA", r"tiny: ok",
          r"(?m)^secret/group/02 +AC"], []),
        ("an interactive problem", [tool("judge"), guess], 0, [r"accepted/up\.py: AC", r"guess: ok"], []),
        ("a scoring problem, refused at once", [tool("judge"), scoring], 3, [r"a scoring problem: .*pass-fail"],
         [r"inputs validated"]),
        ("check-package: no problem_format_version (legacy) and no uuid", [tool("check-package"), tiny], 0, [],
         [r"not legacy", r"uuid"]),
        ("judge PKG my.cpp", [tool("judge"), "--only-given", tiny, os.path.join(tmp, "mine.cpp=AC")], 0,
         [r"(?m)^mine +AC +AC: met"], [r"(?m)^accepted/add"]),
        ("one source that does not compile", [tool("judge"), "--task", "query", fset, os.path.join(tmp, "broken.cpp"),
                                              sols[1]], 0,
         [r"(?m)^broken +CE", r"(?m)^echo_sample +AC", r"broken\.cpp:1:\d+: error"], []),
        ("the table at a 160-column terminal, names whole, reasons below",
         on_terminal([tool("judge"), "--task", "query", "--report", md, fset] + long_names), 0,
         [r"(?m)^.{101,160}$", r"a_rather_long_solution_name_number_3", r"First reasons",
          r"a_rather_long_solution_name_number_0: 01 WA: answer 2: expected 2, found 3"], [r"(?m)^.{161,}$"]),
        ("--report carries the reasons", ["cat", md], 0, [r"## First reasons", r"expected 2, found 3"], []),
        ("verdict names of judging systems", [tool("judge"), fset, "treap_walk=ok", "treap_walk=CORRECT",
                                              "treap_walk=ac", "treap_walk=Accepted"], 0, [r"AC: met"], []),
        ("a verdict name that is none", [tool("judge"), fset, "treap_walk=GOOD"], 2, [r"GOOD is not a verdict name"],
         []),
        ("a name that tells no task", [tool("judge"), fset, os.path.join(tmp, "mysplit.cpp")], 2,
         [r"does not tell its task.*--task"], []),
        ("stress on a terminal says how far it is",
         on_terminal([tool("stress"), "--cases", "400", "--jobs", "2"]), 0,
         [r"stress: \d+/\d+ tests done, family \S+ at work, 0 difference\(s\) so far"], []),
        ("stress gives judge's stack", ["bash", "-c", 'ulimit -S -s 8192 && exec "$@"', "sh", tool("stress"),
                                       "--solution", os.path.join(tmp, "treap_walk-deep.cpp"), "--cases", "5",
                                       "--families", "small"], 0, [r"no difference"], []),
        ("version-tree: x = 9 with n = 3", [tool("version-tree"), os.path.join(tmp, "bad.in"), "-o",
                                            os.path.join(tmp, "t.pdf")], 1,
         [r"9 is above n = 3"], []),
        ("version-tree: answers of the wrong length", [tool("version-tree"), walk, "--answers",
                                                       os.path.join(tmp, "answers"), "-o", os.path.join(tmp, "t.pdf")],
         1, [r"3 tokens for 2 queries"], []),
    ]


def main():
    if not ordinary_user.boxed(bin_dir):
        print("SKIPPED: run-limited cannot box a run on this machine (no user namespaces), and judge "
              "runs nothing unboxed unless told to")
        return ordinary_user.SKIPPED
    with tempfile.TemporaryDirectory() as tmp:
        for what, command, status, want, barred in rows(tmp):
            r = subprocess.run(command, capture_output=True, text=True, timeout=900, cwd=tmp)
            said = r.stdout + r.stderr
            missing = [w for w in want if not re.search(w, said)]
            found = [b for b in barred if re.search(b, said)]
            if r.returncode != status or missing or found:
                failures.append(what)
                print(f"FAIL: {what}: exit {r.returncode} (want {status}), missing {missing}, found {found}:\n"
                      f"{said[-2500:]}")
    print(f"measured: {len(failures)} of the rows fail" if failures else "measured: every row behaves as built")
    return 1 if failures else 0


sys.exit(main())
