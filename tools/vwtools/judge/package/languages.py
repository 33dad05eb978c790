"""The languages of a package's programs (submissions, and validators
without build and run scripts), told as the format tells them: by file
endings, the language with the most files of a program winning (then the
higher priority), a .py file Python 2 only when its first line names
python2; the main file one named main.* if any, else the first by name.

Each language says how it is built and run in the box: a shell command
run in a scratch copy of the program's folder (build), and the command
that runs the built program (run), with {files} the sources, {main} the
main file, {mainclass} its name without ending, {tool_dir} the folder of
the tool's real file.  A language is installed
when its tool is found on PATH and lies in the system folders the box
shows (a compiler in a home folder is not there).  Some runtimes keep
their configuration outside those folders (Debian's JDK under /etc):
shown(language) names the folders the box must also show, read-only.

Costs a directory walk and one line read per .py file; verified by
tests/judge/check_languages.py (detection, the missing tool) and by the
package tests that build and run each installed language boxed."""

import fnmatch
import os
import re
import shutil
from dataclasses import dataclass

SYSTEM_FOLDERS = ("/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32")
# Where a tool is looked for: the system folders alone, whatever PATH says.
SYSTEM_PATH = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"

# Java under the bounds of the box of a build or a validator: a heap and
# reservations that fit its address space, and few threads (one collector,
# one compiler, no signal dispatcher) within its 16 processes and threads.
JVM_SMALL = ("-XX:+UseSerialGC -XX:TieredStopAtLevel=1 -XX:CICompilerCount=1 -XX:+ReduceSignalUsage -Xmx512m "
             "-XX:CompressedClassSpaceSize=64m -XX:ReservedCodeCacheSize=64m")


@dataclass(frozen=True)
class Language:
    key: str
    name: str
    patterns: tuple      # file name patterns, as fnmatch reads them
    priority: int
    tool: str            # the compiler or interpreter that must be installed
    build: str           # shell command in the program's folder; "" for none
    run: str             # the command that runs it, from its folder
    kind: str            # "binary": build leaves ./prog; "python", "java", "script": an interpreter runs it
    shebang: str = ""    # a .py file is this language only when its first line matches

    def sources(self, files):
        return [f for f in files if any(fnmatch.fnmatchcase(os.path.basename(f), p) for p in self.patterns)]


def _jdk(tool):
    return f"{tool} " + " ".join("-J" + f for f in JVM_SMALL.split())


_TABLE = [
    Language("c", "C", ("*.c",), 950, "gcc", "gcc -O2 -std=gnu17 -static -o prog {files} -lm", "./prog", "binary"),
    Language("cpp", "C++", ("*.cc", "*.C", "*.cpp", "*.cxx", "*.c++"), 1000, "g++",
             "g++ -O2 -std=gnu++20 -static -o prog {files}", "./prog", "binary"),
    Language("java", "Java", ("*.java",), 800, "javac",
             _jdk("javac") + " -encoding UTF-8 -d . {files} && " + _jdk("jar") + " cfe prog.jar {mainclass} *.class",
             "java " + JVM_SMALL + " -Xss16m -cp prog.jar {mainclass}", "java"),
    Language("python2", "Python 2", ("*.py", "*.py2"), 860, "python2", "python2 -m py_compile {files}",
             "python2 {main}", "python", r"^#!.*python2\b"),
    Language("python3", "Python 3", ("*.py", "*.py3"), 850, "python3", "python3 -m py_compile {files}",
             "python3 {main}", "python"),
    Language("javascript", "JavaScript", ("*.js",), 500, "node", "node --check {main}", "node {main}", "script"),
    Language("ruby", "Ruby", ("*.rb",), 650, "ruby", "ruby -c {main} >/dev/null", "ruby {main}", "script"),
    Language("php", "PHP", ("*.php",), 450, "php", "php -n -l {main} >/dev/null", "php -n {main}", "script"),
    # The compiler itself, not Debian's fpc driver, whose alternatives and
    # fpc.cfg live under /etc: no configuration, the units beside it.
    Language("pascal", "Pascal", ("*.pas",), 350, "ppcx64",
             "ppcx64 -n -O2 -XS -Xt '-Fu{tool_dir}/units/x86_64-linux/*' -oprog {main} >&2", "./prog", "binary"),
    Language("rust", "Rust", ("*.rs",), 575, "rustc", "rustc -C opt-level=3 --edition 2021 -o prog {main}",
             "./prog", "binary"),
    Language("go", "Go", ("*.go",), 400, "gccgo", "gccgo -O2 -static-libgcc -o prog {files}", "./prog", "binary"),
    Language("haskell", "Haskell", ("*.hs",), 600, "ghc", "ghc -O2 -tmpdir . -o prog {files} >&2", "./prog",
             "binary"),
    Language("ocaml", "OCaml", ("*.ml",), 375, "ocamlopt", "ocamlopt -o prog {files}", "./prog", "binary"),
    Language("csharp", "C#", ("*.cs",), 700, "mcs", "mcs -out:prog.exe -optimize+ {files}", "mono prog.exe",
             "script"),
    Language("kotlin", "Kotlin", ("*.kt",), 250, "kotlinc", "", "", "java"),
    Language("scala", "Scala", ("*.sc", "*.scala"), 550, "scalac", "", "", "java"),
    Language("lisp", "Common Lisp", ("*.lisp", "*.cl"), 200, "sbcl", "", "", "script"),
    Language("prolog", "Prolog", ("*.pl",), 100, "swipl", "", "", "binary"),
    Language("cobol", "Cobol", ("*.cob",), 50, "cobc", "", "", "binary"),
    Language("fsharp", "F#", ("*.fs",), 675, "fsharpc", "", "", "script"),
    Language("objectivec", "Objective C", ("*.m",), 300, "gcc", "", "", "binary"),
    Language("checktestdata", "Checktestdata", ("*.ctd",), 10, "checktestdata", "",
             "checktestdata {main}", "script"),
    Language("viva", "VIVA", ("*.viva",), 5, "viva", "", "", "script"),
]
BY_KEY = {lang.key: lang for lang in _TABLE}


def program_files(src):
    """The files of a program: the file itself, or those of its folder (by
    path below it, in name order)."""
    if not os.path.isdir(src):
        return [os.path.basename(src)]
    found = []
    for top, dirs, files in os.walk(src):
        dirs.sort()
        found += sorted(os.path.relpath(os.path.join(top, f), src) for f in files)
    return found


def _first_line(path):
    try:
        with open(path, "rb") as f:
            return f.readline(200).decode(errors="replace")
    except OSError:
        return ""


def detect(src):
    """(language, its source files) of the program src (a file or folder),
    or (None, []) when no language tells it."""
    files = program_files(src)
    folder = src if os.path.isdir(src) else os.path.dirname(src)
    best, best_files = None, []
    for lang in _TABLE:
        mine = lang.sources(files)
        if lang.shebang:
            mine = [f for f in mine if re.search(lang.shebang, _first_line(os.path.join(folder, f)))]
        elif lang.key == "python3":
            two = BY_KEY["python2"]
            mine = [f for f in mine if not re.search(two.shebang, _first_line(os.path.join(folder, f)))]
        if mine and (best is None or (len(mine), lang.priority) > (len(best_files), best.priority)):
            best, best_files = lang, mine
    return best, best_files


def main_file(files):
    """The main file among a language's files: main.* if any, else the first."""
    named = [f for f in files if re.match(r"main\.", os.path.basename(f), re.IGNORECASE)]
    return (named or sorted(files))[0]


def tool_path(lang):
    """The tool's real path when it is installed where the box shows it, else None."""
    found = shutil.which(lang.tool, path=SYSTEM_PATH)
    if not found:
        return None
    real = os.path.realpath(found)
    return real if any(real.startswith(f + "/") for f in SYSTEM_FOLDERS) else None


def missing(lang):
    """Why lang cannot be built here, or "" when it can."""
    if not lang.build and not lang.run:
        return f"{lang.name} is not built by judge"
    if tool_path(lang) is None:
        where = shutil.which(lang.tool)
        return (f"its tool {lang.tool} is at {where}, outside the system folders the box shows" if where
                else f"its tool {lang.tool} is not installed")
    return ""


def shown(lang):
    """Folders outside the system folders that lang's runtime reads (the
    targets of its installation's links), for the box to show read-only."""
    if lang.kind != "java":
        return ()
    home = os.path.dirname(os.path.dirname(tool_path(lang) or "/"))
    out = set()
    for top, _, files in os.walk(os.path.join(home, "conf")):
        for f in files:
            target = os.path.realpath(os.path.join(top, f))
            if target.startswith("/etc/"):
                out.add("/".join(target.split("/")[:3]))
    return tuple(sorted(out))


def commands(lang, files):
    """(build, run) of lang for files, every tool by its real path (the
    box shows no /etc/alternatives)."""
    main = main_file(files)
    values = {"files": " ".join(_quoted(f) for f in files), "main": _quoted(main),
              "mainclass": _quoted(os.path.splitext(os.path.basename(main))[0]),
              "tool_dir": os.path.dirname(tool_path(lang) or "/")}
    return tuple(_real_tools(t.format(**values)) for t in (lang.build, lang.run))


def _quoted(name):
    return "'" + name.replace("'", "'\\''") + "'"


def _real_tools(command):
    """command with the first word of each of its commands (split at &&)
    replaced by the tool's real path."""
    out = []
    for part in command.split(" && "):
        words = part.split(" ", 1)
        found = shutil.which(words[0], path=SYSTEM_PATH) if words[0] and not words[0].startswith(".") else None
        if found:
            words[0] = os.path.realpath(found)
        out.append(" ".join(words))
    return " && ".join(out)
