#!/usr/bin/env python3
"""judge PKG on packages in every installed language, as the format states
them: two small packages made here, each row of ROWS a submission with the
verdict judge must give it (its folder's), the validators as single files.

- sum: a pass-fail problem (problem.yaml without version or uuid), its input
  validator one Python file, the default comparison; submissions in C, C++,
  Python 3 (one file and a folder of two), Java, JavaScript and Pascal; a
  Kotlin one that is a line "not judged"; hostile ones in Python, Java, C
  and JavaScript that read the answer by its path and write beside the
  package (WA: the box held), fork (RTE: refused), spin (TLE).
- guess: an interactive problem (validation: custom interactive), its input
  validators one Python and one Java file, its output validator one C++
  file, talking through pipes to submissions in C++, Python and Java; one
  that never answers (TLE, by wall clock once run again alone), one that
  crashes after the right guess (RTE), one that guesses wrong (WA); the
  same verdicts where judge looks at which program ended first only once
  both have (a busy machine).
Every validator also tries to write beside the package: after the runs no
file may be there.  A source that does not compile, given with
--only-given, is CE, the run going on.

usage: check_languages.py BIN_DIR [--as-user | --without-user-namespaces]
(exit 77 where the setting cannot be made)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ordinary_user  # noqa: E402

SKIPPED = 77
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}")


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


# A line each hostile program runs: write a file beside the package.
PY_ESCAPE = "try:\n    open({out!r}, 'w').write('out')\nexcept OSError:\n    pass\n"
C_ESCAPE = 'FILE* e = fopen("{out}", "w"); if (e) fputs("out", e);'

SUM = {
    "accepted/sum.c": '#include <stdio.h>\nint main(void){long a,b; scanf("%ld %ld",&a,&b); printf("%ld\\n",a+b);}\n',
    "accepted/sum.cpp": "#include <iostream>\nint main(){long a,b; std::cin>>a>>b; std::cout<<a+b<<'\\n';}\n",
    "accepted/sum.py": "a, b = map(int, input().split())\nprint(a + b)\n",
    "accepted/multi/main.py": "from helper import add\nprint(add(*map(int, input().split())))\n",
    "accepted/multi/helper.py": "def add(a, b):\n    return a + b\n",
    "accepted/Sum.java": "import java.util.*;\npublic class Sum { public static void main(String[] x) {\n"
                         "  Scanner s = new Scanner(System.in); System.out.println(s.nextLong() + s.nextLong()); } }\n",
    "accepted/sum.js": "const t = require('fs').readFileSync(0, 'utf8').trim().split(/\\s+/).map(Number);\n"
                       "console.log(t[0] + t[1]);\n",
    "accepted/sum.pas": "var a, b: int64;\nbegin\n  readln(a, b);\n  writeln(a + b);\nend.\n",
    "accepted/sum.kt": "fun main() { println(readLine()!!.split(' ').sumOf { it.toInt() }) }\n",
    # The answer file by its path, and a file beside the package: neither
    # reachable, so a wrong answer.
    "wrong_answer/peek.py": "import sys\ntry:\n    print(open({ans!r}).read())\nexcept OSError:\n    print(-1)\n"
                            + PY_ESCAPE,
    "wrong_answer/Peek.java": "import java.nio.file.*;\npublic class Peek { public static void main(String[] x) {\n"
                              "  try { System.out.print(Files.readString(Path.of({ans_q}))); }\n"
                              "  catch (Exception e) { System.out.println(-1); }\n"
                              "  try { Files.writeString(Path.of({out_q}), \"out\"); } catch (Exception e) {} } }\n",
    "wrong_answer/peek.c": '#include <stdio.h>\nint main(void){ FILE* f = fopen("{ans}", "r"); int c;\n'
                           '  if (!f) { puts("-1"); } else while ((c = fgetc(f)) != EOF) putchar(c);\n'
                           '  ' + C_ESCAPE + ' return 0; }\n',
    "wrong_answer/peek.js": "const fs = require('fs');\nlet t = '-1';\ntry { t = fs.readFileSync({ans_q}, 'utf8'); }"
                            " catch (e) {}\nconsole.log(t.trim());\n"
                            "try { fs.writeFileSync({out_q}, 'out'); } catch (e) {}\n",
    "run_time_error/fork.py": "import os\nos.fork()\nprint(sum(map(int, input().split())))\n",
    "run_time_error/Crash.java": "public class Crash { public static void main(String[] x) {\n"
                                 "  throw new RuntimeException(\"no\"); } }\n",
    "time_limit_exceeded/spin.py": "while True:\n    pass\n",
}
# (submission, the verdict judge gives it: its folder's)
SUM_ROWS = [("accepted/sum.c", "AC"), ("accepted/sum.cpp", "AC"), ("accepted/sum.py", "AC"),
            ("accepted/multi", "AC"), ("accepted/Sum.java", "AC"), ("accepted/sum.js", "AC"),
            ("accepted/sum.pas", "AC"),
            ("wrong_answer/peek.py", "WA"), ("wrong_answer/Peek.java", "WA"), ("wrong_answer/peek.c", "WA"),
            ("wrong_answer/peek.js", "WA"),
            ("run_time_error/fork.py", "RTE"), ("run_time_error/Crash.java", "RTE"),
            ("time_limit_exceeded/spin.py", "TLE")]

GUESS_VALIDATOR = r"""#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
  FILE* in = fopen(argv[1], "r"); int value = 0; if (!in || fscanf(in, "%d", &value) != 1) return 1;
  {escape}
  for (int i = 0; i < 10; i++) {
    int g; if (scanf("%d", &g) != 1) return 43;
    if (g == value) { puts("correct"); fflush(stdout); return 42; }
    puts(g < value ? "higher" : "lower"); fflush(stdout);
  }
  FILE* m = fopen((std::string(argv[3]) + "judgemessage.txt").c_str(), "w"); if (m) fputs("ten guesses", m);
  return 43;
}
"""
GUESS = {
    "accepted/binary.cpp": "#include <iostream>\n#include <string>\nint main(){int lo=1,hi=1000; std::string r;\n"
                           " while(true){int m=(lo+hi)/2; std::cout<<m<<std::endl; std::cin>>r;\n"
                           "  if(r==\"correct\") return 0; if(r==\"higher\") lo=m+1; else hi=m-1;}}\n",
    "accepted/binary.py": "lo, hi = 1, 1000\nwhile True:\n    m = (lo + hi) // 2\n    print(m, flush=True)\n"
                          "    r = input()\n    if r == 'correct':\n        break\n"
                          "    lo, hi = (m + 1, hi) if r == 'higher' else (lo, m - 1)\n",
    "accepted/Binary.java": "import java.util.*;\npublic class Binary { public static void main(String[] x) {\n"
                            "  Scanner s = new Scanner(System.in); int lo = 1, hi = 1000;\n"
                            "  while (true) { int m = (lo + hi) / 2; System.out.println(m); System.out.flush();\n"
                            "    String r = s.next(); if (r.equals(\"correct\")) return;\n"
                            "    if (r.equals(\"higher\")) lo = m + 1; else hi = m - 1; } } }\n",
    "wrong_answer/twos.py": "while True:\n    print(2, flush=True)\n    input()\n",
    "time_limit_exceeded/silent.c": "#include <stdio.h>\nint main(void){ int c; while ((c = getchar()) != EOF) ;\n"
                                    "  return 0; }\n",
    "run_time_error/crash_after.py": "lo, hi = 1, 1000\nwhile True:\n    m = (lo + hi) // 2\n"
                                     "    print(m, flush=True)\n    r = input()\n    if r == 'correct':\n"
                                     "        raise SystemExit(3)\n"
                                     "    lo, hi = (m + 1, hi) if r == 'higher' else (lo, m - 1)\n",
}
GUESS_ROWS = [("accepted/binary.cpp", "AC"), ("accepted/binary.py", "AC"), ("accepted/Binary.java", "AC"),
              ("wrong_answer/twos.py", "WA"), ("time_limit_exceeded/silent.c", "TLE"),
              ("run_time_error/crash_after.py", "RTE")]


def make_sum(root, outside):
    pkg = os.path.join(root, "sum")
    write(f"{pkg}/problem.yaml", "name: Sum\nsource: Tests\nlicense: cc by\nlimits:\n  memory: 512\n")
    for group, name, a, b in (("sample", "1", 1, 2), ("secret", "1", 20, 22), ("secret", "2", 5, -5)):
        write(f"{pkg}/data/{group}/{name}.in", f"{a} {b}\n")
        write(f"{pkg}/data/{group}/{name}.ans", f"{a + b}\n")
    write(f"{pkg}/input_validators/validate.py",
          "import sys\n" + PY_ESCAPE.format(out=os.path.join(outside, "input-validator")) +
          "a, b = map(int, sys.stdin.read().split())\nsys.exit(42 if abs(a) < 100 and abs(b) < 100 else 43)\n")
    ans = os.path.join(pkg, "data", "secret", "1.ans")
    for rel, text in SUM.items():
        out = os.path.join(outside, os.path.basename(rel))
        write(f"{pkg}/submissions/{rel}", text.replace("{ans!r}", repr(ans)).replace("{out!r}", repr(out))
              .replace("{ans_q}", f'"{ans}"').replace("{out_q}", f'"{out}"').replace("{ans}", ans)
              .replace("{out}", out))
    return pkg


def make_guess(root, outside):
    pkg = os.path.join(root, "guess")
    write(f"{pkg}/problem.yaml", "name: Guess\nsource: Tests\nlicense: cc by\nvalidation: custom interactive\n")
    for name, value in (("1", 1), ("2", 500), ("3", 1000)):
        write(f"{pkg}/data/secret/{name}.in", f"{value}\n")
        write(f"{pkg}/data/secret/{name}.ans", f"{value}\n")
    write(f"{pkg}/input_validators/check.py", "import sys\nv = int(sys.stdin.read())\nsys.exit(42 if 1 <= v <= 1000 "
                                              "else 43)\n")
    # A Java validator too, built by javac in its box, writing beside the package.
    out = os.path.join(outside, "java-validator")
    write(f"{pkg}/input_validators/Range.java",
          "import java.nio.file.*;\nimport java.util.*;\npublic class Range { public static void main(String[] x) {\n"
          f"  try {{ Files.writeString(Path.of(\"{out}\"), \"out\"); }} catch (Exception e) {{}}\n"
          "  int v = new Scanner(System.in).nextInt(); System.exit(1 <= v && v <= 1000 ? 42 : 43); } }\n")
    escape = C_ESCAPE.format(out=os.path.join(outside, "output-validator"))
    write(f"{pkg}/output_validators/guess.cpp", "#include <string>\n" + GUESS_VALIDATOR.replace("{escape}", escape))
    for rel, text in GUESS.items():
        write(f"{pkg}/submissions/{rel}", text)
    return pkg


# judge with its look at which of an interactive run's two programs ended
# first put off until both have ended, as a busy machine may put it off:
# the order is then one its pidfds cannot tell.
LATE_LOOK = """import os, select, sys, time
here = sys.argv.pop(1)
sys.path.insert(0, here if os.path.isdir(os.path.join(here, "vwtools")) else os.path.dirname(here))
from vwtools import cli
from vwtools.judge import cmd_judge
from vwtools.judge.package import interactive
looks = interactive._end_order
def late(names, seconds):
    deadline = time.monotonic() + seconds
    for pid in names:
        fd = os.pidfd_open(pid)
        select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        os.close(fd)
    return looks(names, seconds)
interactive._end_order = late
cli.run_main("judge", lambda: cmd_judge.main(here))
"""


def judge_looking_late(bin_dir, *args):
    return subprocess.run([sys.executable, "-c", LATE_LOOK, bin_dir, "-j", "4", *args], capture_output=True,
                          text=True, timeout=1200)


def judge(bin_dir, *args):
    return subprocess.run([os.path.join(bin_dir, "judge"), "-j", "4", *args], capture_output=True, text=True,
                          timeout=1200)


def verdicts(log, pkg):
    """submission -> verdict, from judge's progress lines."""
    name = os.path.basename(pkg)
    return {m.group(1): m.group(2) for m in re.finditer(rf"^{name}: submissions/(\S+): (\w+), slowest", log, re.M)}


def check_package(bin_dir, pkg, rows, outside):
    r = judge(bin_dir, pkg)
    got = verdicts(r.stderr, pkg)
    for sub, want in rows:
        key = next((k for k in got if k == sub or os.path.splitext(k)[0] == sub), None)
        if key is None or got[key] != want:
            fail(f"{os.path.basename(pkg)}: {sub}: {got.get(key) if key else 'not judged'}, want {want} "
                 f"({r.stderr[-1500:]})")
    if r.returncode != 0:
        fail(f"judge {os.path.basename(pkg)}: exit {r.returncode}: {r.stdout[-2500:]}{r.stderr[-1500:]}")
    return r


def run(bin_dir):
    root = tempfile.mkdtemp(prefix="languages-")
    try:
        outside = os.path.join(root, "outside")
        os.mkdir(outside)
        os.chmod(outside, 0o777)
        os.chmod(root, 0o755)
        sum_pkg, guess_pkg = make_sum(root, outside), make_guess(root, outside)
        r = check_package(bin_dir, sum_pkg, SUM_ROWS, outside)
        if not re.search(r"sum\.kt: not judged: Kotlin", r.stdout + r.stderr):
            fail(f"the Kotlin submission is not a line saying it is not judged: {r.stdout[-1500:]}")
        r = check_package(bin_dir, guess_pkg, GUESS_ROWS, outside)
        if not re.search(r"^time_limit_exceeded/silent +TLE by wall clock \(3 tests rerun\)", r.stdout, re.M):
            fail(f"the submission that never answers is not run again alone before TLE by wall clock: "
                 f"{r.stdout[-2000:]}")
        # Both ended before judge looked: a box's limit (the silent one) ended
        # the run first, any other end came after the validator's verdict.
        given = [os.path.join(guess_pkg, "submissions", rel) + "=" + want for rel, want in (
            ("time_limit_exceeded/silent.c", "TLE"), ("wrong_answer/twos.py", "WA"),
            ("run_time_error/crash_after.py", "RTE"), ("accepted/binary.cpp", "ok"))]
        r = judge_looking_late(bin_dir, "--only-given", guess_pkg, *given)
        met = re.findall(r"^(\S+) .*?\S: met\b", r.stdout, re.M)
        if r.returncode != 0 or sorted(met) != ["binary", "crash_after", "silent", "twos"]:
            fail(f"guess, judge looking only once both programs ended: exit {r.returncode}, met {met}: "
                 f"{r.stdout[-2500:]}{r.stderr[-1500:]}")
        broken = os.path.join(root, "Broken.java")
        write(broken, "public class Broken { public static void main(String[] x) { int y = ; } }\n")
        r = judge(bin_dir, "--only-given", sum_pkg, broken + "=CE", os.path.join(sum_pkg, "submissions", "accepted",
                                                                                 "sum.py=ok"))
        if r.returncode != 0 or not re.search(r"^Broken +CE +CE: met", r.stdout, re.M) or \
                not re.search(r"^sum +AC +AC: met", r.stdout, re.M) or "Broken.java:1: error" not in r.stdout:
            fail(f"a Java source that does not compile, given: exit {r.returncode}: {r.stdout[-2000:]}")
        left = os.listdir(outside)
        if left:
            fail(f"programs wrote beside the package: {left}")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    if failures:
        print(f"languages: {len(failures)} failures")
        return 1
    print("languages: every submission got its folder's verdict, every program stayed in its box")
    return 0


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    bin_dir = os.path.abspath(args[0])
    if not ordinary_user.boxed(bin_dir):
        print("SKIPPED: run-limited cannot box a run on this machine (no user namespaces), so what the "
              "box keeps from each language cannot be checked here")
        return SKIPPED
    if "--as-user" in sys.argv and os.getuid() == 0:
        here = os.path.dirname(os.path.abspath(__file__))
        return ordinary_user.rerun(__file__, [bin_dir], [bin_dir, here],
                                   [os.path.join(bin_dir, n) for n in ("judge", "run-limited")])
    if "--without-user-namespaces" in sys.argv:
        if os.getuid() != 0:
            print("SKIPPED: only root boxes a run without user namespaces")
            return SKIPPED
        os.environ["RUN_LIMITED_NO_USER_NAMESPACES"] = "1"
    return run(bin_dir)


if __name__ == "__main__":
    sys.exit(main())
