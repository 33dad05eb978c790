"""bundle: joins the sources of one program into a single upload file.

The translation units are written one after the other, in the order given;
every project header is expanded where it is first included and left out
wherever it is included again (#pragma once or a classic include guard, both
mean the same here), and every other include stays an #include line, written
once.  Comments and code are copied as they are: no line markers, nothing
renamed.  Two translation units of one program that both define an internal
name (a static function, an anonymous-namespace variable) collide once joined:
the compiler says so, and the source is what has to change.

A project header is one found next to the file that includes it or in one of
the -I folders.  One found in a --made folder (headers the build writes, as
the problems' bounds) is named by its file name and "made by the build", so
that no build folder's path gets into the file.  One first included under #if/#ifdef (other than its own
include guard) is refused: expanded once, it would lose its condition.  Once
expanded, a header included again under a condition is left out like any
other repeated include.

The output starts with one comment that names the program, says what it
solves, which commit of the source tree it was made from (and whether its
files differ from that commit) and how to compile it; then NDEBUG is defined,
as in the project's Release build, and each macro given with -D (a copy made
for one use, say one task).  Same sources, same bytes: nothing of the
machine (paths, time) gets in.  The file is only rewritten when its bytes
change.
"""

import os
import re
import subprocess

from .. import cli, files
from ..cli import ToolError

PROG = "bundle"
DIRECTIVE = re.compile(r"^\s*#\s*(\w+)\s*(.*?)\s*$")
INCLUDE = re.compile(r'^(["<])([^">]+)[">]')
OPENS = ("if", "ifdef", "ifndef")


def fault(message):
    """A fault of the sources: the bundle cannot be made from them."""
    return ToolError(message, cli.FOUND)


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except (OSError, UnicodeDecodeError) as e:
        raise ToolError(f"cannot read {path}: {e}") from None


def guard_of(lines):
    """The macro of a classic include guard around the whole file, or None."""
    directives = [(i, m.group(1), m.group(2)) for i, line in enumerate(lines)
                  if (m := DIRECTIVE.match(line))]
    if len(directives) < 3:
        return None
    (_, d0, a0), (_, d1, a1), (_, dl, _) = directives[0], directives[1], directives[-1]
    if d0 == "ifndef" and d1 == "define" and a1.split()[:1] == [a0] and dl == "endif":
        # The first #ifndef must close at the last #endif, not earlier.
        depth = 0
        for _, d, _ in directives[:-1]:
            depth += d in OPENS
            depth -= d == "endif"
            if depth == 0:
                return None
        return a0
    return None


class Bundler:
    def __init__(self, root, include_dirs, made_dirs=()):
        self.root = root
        self.include_dirs = include_dirs
        self.made_dirs = made_dirs     # folders of headers the build writes
        self.expanded = set()      # project files already written
        self.system = set()        # other includes already written at file level
        self.used = set()          # other includes anywhere, conditional ones too
        self.out = []
        self.files = []            # project files in the order written

    def rel(self, path):
        if any(os.path.dirname(path) == d for d in self.made_dirs):
            return f"{os.path.basename(path)} (made by the build)"
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def sources(self):
        """The files written that are the source tree's own."""
        return [f for f in self.files if not f.endswith(" (made by the build)")]

    def resolve(self, name, quoted, includer):
        places = ([os.path.dirname(includer)] if quoted else []) + self.include_dirs
        for d in places:
            p = os.path.realpath(os.path.join(d, name))
            if os.path.isfile(p):
                return p
        return None

    def add(self, path):
        """Writes the file unless it was written before; True if it was written now."""
        path = os.path.realpath(path)
        if path in self.expanded:
            return False
        self.expanded.add(path)
        self.files.append(self.rel(path))
        lines = read_lines(path)
        guarded = guard_of(lines) is not None
        # The file's name stands before its first line written, and again
        # where its lines go on after an expanded header.
        marker = [f"// ---- {self.rel(path)} ----"]
        started = False
        depth = 0
        for number, line in enumerate(lines, 1):
            m = DIRECTIVE.match(line)
            if m:
                word, rest = m.group(1), m.group(2)
                if word in OPENS:
                    depth += 1
                elif word == "endif":
                    depth -= 1
                elif word == "pragma" and rest == "once":
                    continue
                elif word == "include":
                    inc = INCLUDE.match(rest)
                    if not inc:
                        raise fault(f"{self.rel(path)}:{number}: cannot read the include: {line.strip()}")
                    level = depth - (1 if guarded else 0)
                    target = self.resolve(inc.group(2), inc.group(1) == '"', path)
                    if target is None and inc.group(1) == '"':
                        raise fault(f"{self.rel(path)}:{number}: {inc.group(2)} is not found "
                                          f"next to the file or in any -I folder")
                    if target is not None:
                        if level > 0 and os.path.realpath(target) not in self.expanded:
                            raise fault(f"{self.rel(path)}:{number}: project header {inc.group(2)} "
                                              f"is included under a condition; a bundle expands it once, "
                                              f"unconditionally")
                        if self.add(target) and started:
                            marker = [f"// ---- {self.rel(path)}, continued ----"]
                        continue
                    key = ("<%s>" if inc.group(1) == "<" else '"%s"') % inc.group(2)
                    self.used.add(key)
                    if level == 0:
                        if key in self.system:
                            continue
                        self.system.add(key)
            if line.strip():
                self.out.extend(marker)
                marker = []
                started = True
            self.out.append(line.rstrip())
        self.out.append("")
        return True


def squeeze(lines):
    """Drops blank lines at the ends and folds runs of blank lines into one."""
    kept = []
    for line in lines:
        if line or (kept and kept[-1]):
            kept.append(line)
    while kept and not kept[-1]:
        kept.pop()
    return kept


def source_state(root, files):
    """Which commit the files were taken from, as a phrase for the header."""
    def git(*args):
        return subprocess.run(["git", "-C", root, *args], capture_output=True, text=True, check=True).stdout
    try:
        commit = git("rev-parse", "--short=12", "HEAD").strip()
        changed = git("status", "--porcelain", "--", *files).strip()
    except (OSError, subprocess.CalledProcessError):
        return "an unknown commit (not a git checkout)"
    return f"commit {commit}" + (" plus uncommitted changes" if changed else "")


def wrap(text, prefix="// ", width=78):
    lines, line = [], ""
    for word in text.split():
        if line and len(prefix) + len(line) + 1 + len(word) > width:
            lines.append(prefix + line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    if line:
        lines.append(prefix + line)
    return lines


def header(name, summary, state, files, threads, defines=()):
    file = f"{name}.cpp"
    out = wrap(f"{name}: {summary}")
    out.append("//")
    out += wrap(f"One file made by tools/publish/bundle from the project's sources at {state}: "
                + ", ".join(files) + ", each shown by a ---- line where it starts.")
    out.append("//")
    out.append(f"// Compile: g++ -O2 -std=c++20 {file}")
    if threads:
        out += wrap("The deep recursions run on a stack sized for the input, in a thread of their "
                    "own when the main thread's stack is too small, so the judge's stack setting "
                    "does not matter; with glibc older than 2.34 add -pthread.")
    out += wrap(f"Windows (MinGW-w64 g++): g++ -O2 -static -std=c++20 {file}")
    out += wrap("Asserts are off, as in the project's Release build.")
    if defines:
        out += wrap("This copy is made with " + ", ".join(f"{n} defined as {v}" for n, v in defines) + ".")
    return (out + ["", "#ifndef NDEBUG", "#define NDEBUG", "#endif"]
            + [f"#define {n} {v}" for n, v in defines] + [""])


def write_if_changed(path, text):
    """Replaces the file unless it holds these bytes already, so that what
    depends on it is not rebuilt for nothing."""
    data = text.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    files.replace(path, data)


def main(here):
    """The command; here is the folder of its entry point (tools/publish/)."""
    p = cli.parser(
        PROG, "Joins the translation units of one program into one source file that compiles "
        "alone, expanding every project header once.\n\nExit status: 0 written (or already "
        "up to date), 1 the sources cannot be\njoined (a header not found or included under a "
        "condition), 2 usage error,\n3 a file could not be read or written.",
        "bundle --name treap_walk --summary 'Answers ...' -I common -I treap -o treap_walk.cpp \\\n"
        "    common/*.cpp treap/forest.cpp treap_walk/walk.cpp treap_walk/main.cpp")
    p.add_argument("--name", required=True, help="program name, written in the header comment")
    p.add_argument("--summary", required=True, help="what the program solves, one sentence or more")
    p.add_argument("-I", dest="include_dirs", action="append", default=[], metavar="DIR",
                   help="folder searched for project headers (in order, after the includer's own)")
    p.add_argument("--made", dest="made_dirs", action="append", default=[], metavar="DIR",
                   help="a folder of headers the build writes (also give it with -I)")
    p.add_argument("--root", default=os.path.dirname(os.path.dirname(here)),
                   help="source tree root: paths in the file are relative to it and its git "
                        "commit is named (default: the source tree this tool sits in)")
    p.add_argument("-D", dest="defines", action="append", default=[], metavar="NAME=VALUE",
                   help="a macro defined at the top, after NDEBUG (for a copy made for one use)")
    p.add_argument("-o", "--output", required=True, metavar="FILE", help="the bundle to write")
    p.add_argument("sources", nargs="+", metavar="SOURCE", help="translation units, in order")
    args = p.parse_args()

    if not re.fullmatch(r"[A-Za-z0-9_.-]+", args.name):
        p.error(f"--name {args.name!r}: letters, digits, '_', '.', '-' only")
    for src in args.sources:
        if not os.path.isfile(src):
            p.error(f"source {src} does not exist")
    for d in args.include_dirs:
        if not os.path.isdir(d):
            p.error(f"-I {d} is not a folder")
    defines = []
    for d in args.defines:
        name, equals, value = d.partition("=")
        if not re.fullmatch(r"[A-Za-z_]\w*", name) or not equals or not value or "\n" in value:
            p.error(f"-D {d!r}: expected NAME=VALUE, NAME an identifier, VALUE one line")
        defines.append((name, value))
    if not os.path.isdir(args.root):
        p.error(f"--root {args.root} is not a folder")

    out_dir = os.path.dirname(os.path.abspath(args.output))
    files.mkdirs(out_dir)
    files.check_dir_writable(out_dir, f"-o {args.output}")

    root = os.path.realpath(args.root)
    b = Bundler(root, [os.path.realpath(d) for d in args.include_dirs],
                [os.path.realpath(d) for d in args.made_dirs])
    for src in args.sources:
        b.add(src)
    text = header(args.name, args.summary, source_state(root, b.sources()), b.files,
                  bool(b.used & {"<pthread.h>", "<thread>"}), defines)
    write_if_changed(args.output, "\n".join(text + squeeze(b.out)) + "\n")
    return 0

