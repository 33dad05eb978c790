#!/usr/bin/env python3
"""The cross-references of the tree point at what is there.

- Every relative link of README.md and docs/*.md names a file of the tree,
  and its #anchor a heading of the page it names (GitHub's anchors:
  lower case, punctuation dropped, spaces as hyphens).
- Every path of the tree named in a tracked text file (a page, a comment, a
  help text, a CMake file) exists: a word that starts with a folder at the
  tree's root (tools/..., tests/..., problems/...), or with vwtools/ (the
  Python tools' package under tools/), or a path beside the file naming it.
  A word in capitals (NAME, PAGE, STAGE) or a field of a Python format
  ({name}) stands for any name, * is a glob, {a,b} a list of names; build/ and paths under /tmp are outside the tree and not checked.
- README's map of the folders ("## The folders") names every folder at the
  root of the tree, and every folder it names exists.

Exit status: 0 every reference holds, 1 some does not (each named with its
file and line), 2 usage error.  Costs: one read of every tracked text file
(a second or so); check_scripts.py shows it failing on a fixture tree.
"""
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import tree  # noqa: E402

LINK = re.compile(r"\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
SECTION = re.compile(r'([\w./-]*\w\.md)(?:, "([^"]+)"|#([\w-]+))')
PLACEHOLDER = re.compile(r"(?<![a-z])[A-Z][A-Z_]+(?![a-z])")
# Files that name paths of other trees on purpose: the fixtures of the page
# scripts, and generated reports (they name the paths of the run they record).
NOT_SCANNED = ("tests/docs/check_scripts.py", "reports/")
BINARY = (".png", ".pdf", ".zip", ".patch")


def tracked_files(source):
    """The tree's files, relative: git's list, or a walk where there is no git."""
    try:
        r = subprocess.run(["git", "-C", source, "ls-files", "-z"], capture_output=True, timeout=60)
        if r.returncode == 0 and r.stdout:
            return sorted(f for f in r.stdout.decode().split("\0") if f)
    except (OSError, subprocess.TimeoutExpired):
        pass
    found = []
    for d, dirs, names in os.walk(source):
        dirs[:] = [x for x in dirs if not x.startswith(".git") and not (d == source and x == "build")]
        found += [os.path.relpath(os.path.join(d, n), source) for n in names]
    return sorted(found)


def pages(files):
    return [f for f in files if f == "README.md" or re.fullmatch(r"docs/[^/]+\.md", f)]


def anchor(heading):
    """GitHub's anchor of a heading."""
    text = re.sub(r"[`*_]", "", heading).strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found, fence = set(), False
    for line in lines:
        if line.startswith("```"):
            fence = not fence
        m = HEADING.match(line)
        if m and not fence:
            found.add(anchor(m.group(1)))
    return found


def check_links(source, page, text):
    problems = []
    for i, line in enumerate(text.split("\n"), 1):
        for m in LINK.finditer(line):
            target = m.group(1)
            if re.match(r"[a-z]+:", target):
                continue
            path, _, frag = target.partition("#")
            full = os.path.normpath(os.path.join(source, os.path.dirname(page), path)) if path \
                else os.path.join(source, page)
            if not os.path.exists(full):
                problems.append(f"{page}:{i}: the link {target} names no file of the tree")
            elif frag and full.endswith(".md") and frag not in anchors(full):
                problems.append(f"{page}:{i}: the link {target}: {os.path.relpath(full, source)} "
                                f"has no heading whose anchor is #{frag}")
    return problems


def path_words(roots):
    alternatives = "|".join(re.escape(r) for r in sorted(roots, key=len, reverse=True))
    return re.compile(r"(?<![\w./$-])((?:%s)/[\w./*{},-]*[\w*/])" % alternatives)


def exists(source, here, word):
    pattern = PLACEHOLDER.sub("*", re.sub(r"\{\w*\}?$|\{\w*\}", "*", word.rstrip(".")))
    options = [pattern, os.path.join("tools", pattern), os.path.join(here, pattern)]
    for p in options:
        if "{" in p:  # a brace list, as a shell expands it: every member must exist
            head, rest = p.split("{", 1)
            inside, tail = rest.split("}", 1) if "}" in rest else (rest, "")
            if all(glob.glob(os.path.join(source, head + alt + tail)) for alt in inside.split(",")):
                return True
        elif glob.glob(os.path.join(source, p)):
            return True
    return False


def check_named_paths(source, files):
    roots = {f.split("/")[0] for f in files if "/" in f} | {"vwtools"}
    words = path_words(roots)
    problems = []
    for f in files:
        if f.endswith(BINARY) or f.startswith(NOT_SCANNED):
            continue
        try:
            with open(os.path.join(source, f), encoding="utf-8") as h:
                text = h.read()
        except (UnicodeDecodeError, OSError):
            continue
        for i, line in enumerate(text.split("\n"), 1):
            for m in words.finditer(line):
                if not exists(source, os.path.dirname(f), m.group(1)):
                    problems.append(f"{f}:{i}: names {m.group(1)}, which is not in the tree")
            for m in SECTION.finditer(line):
                problems += check_section(source, f, i, *m.groups())
    return problems


def check_section(source, f, i, page, title, frag):
    """A section named in prose (PAGE.md, "Title") or by anchor (PAGE.md#anchor)."""
    here = os.path.dirname(f)
    path = next((p for p in (os.path.join(source, here, page), os.path.join(source, page),
                             os.path.join(source, "docs", page)) if os.path.isfile(p)), None)
    if path is None:
        return [] if f.endswith(".md") or PLACEHOLDER.search(page) else [f"{f}:{i}: names the page {page}, which is not in the tree"]
    known = anchors(path)
    if frag is not None and frag not in known:
        return [f"{f}:{i}: {page} has no heading whose anchor is #{frag}"]
    if title is not None and not any(anchor(title) in a for a in known):
        return [f"{f}:{i}: {page} has no heading \"{title}\""]
    return []


def check_folder_map(source, files):
    """README's map: the folders at the root, each named, none missing."""
    try:
        with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return ["README.md is missing"]
    m = re.search(r"^## The folders\n.*?^```\n(.*?)^```", text, re.S | re.M)
    if not m:
        return ["README.md: no '## The folders' section with a map in a ``` block"]
    named = set(re.findall(r"(?:^|\s)([\w.-]+)/(?=\s|$)", "\n".join(
        line for line in m.group(1).split("\n") if not line.startswith(" "))))
    roots = {f.split("/")[0] for f in files if "/" in f and not f.startswith(".")}
    problems = [f"README.md: the map of the folders names {d}/, which is not in the tree"
                for d in sorted(named - roots)]
    problems += [f"README.md: the map of the folders leaves out {d}/" for d in sorted(roots - named)]
    return problems


def main():
    p = tree.parser("tests/docs/check_paths.py", __doc__, "python3 tests/docs/check_paths.py")
    source, _ = tree.folders(p.parse_args())
    files = tracked_files(source)
    problems = []
    for page in pages(files):
        with open(os.path.join(source, page), encoding="utf-8") as f:
            problems += check_links(source, page, f.read())
    problems += check_named_paths(source, files)
    problems += check_folder_map(source, files)
    for line in problems:
        print(f"FAIL {line}")
    if not problems:
        print(f"check_paths.py: the links and paths named in {len(files)} files hold")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
