"""The rules of a Polygon package (a folder holding problem.xml) as its two
readers read it, each in its own order.

CMS's polygon loader (cmscontrib/loaders/polygon.py):
  problem.xml parses; the folder's base name is the task's name (lower-case
    letters and digits: submissions are NAME.%l); the first <name> has a
    value and is the English one (CMS titles the task by the first)
  <judging> has input-file and output-file, both "" (standard input and
    output); a testset named tests (the active dataset)
  each testset: time-limit (ms), memory-limit (bytes), test-count
  TESTSET/NN and NN.a (%02d from 01) for every test, whatever the path
    patterns say, LF line ends (CMS rewrites CR LF only where dos2unix is
    installed), and no test file beyond test-count (dropped silently)
  files/check.cpp (else CMS compares by diff)
  statements/.pdf/english/problem.pdf, a PDF
Polygon2DOMjudge, a converter to DOMjudge's packages (p2d/):
  <problem short-name> of [A-Za-z0-9_-]; exactly one testset; time and
  memory limits whole positive numbers, the memory a whole number of MiB;
  both path patterns, a method on every <test> and as many <test>s as
  test-count; the checker's source path a file; every solution's source a
  file, its tag one the converter knows, one of them main; the PDF
  statement declared as application/pdf; no interactor, one run.

rules() gives them as layout_rules rules.  Builds and runs nothing.
"""

import os
import re
import xml.etree.ElementTree as ET

from . import layout_rules as lr
from ..judge.package import package_files

TAGS = ("main", "accepted", "wrong-answer", "presentation-error", "time-limit-exceeded",
        "time-limit-exceeded-or-accepted", "time-limit-exceeded-or-memory-limit-exceeded",
        "memory-limit-exceeded", "rejected", "failed")
PDF = "statements/.pdf/english/problem.pdf"


def _root(pkg):
    try:
        return ET.fromstring(lr.read(os.path.join(pkg, "problem.xml")))
    except ET.ParseError as e:
        raise lr.Missing(f"problem.xml: not XML ({e})") from None


def _testsets(pkg):
    judging = _root(pkg).find("judging")
    return [] if judging is None else judging.findall("testset")


def _name(pkg):
    base = os.path.basename(os.path.normpath(pkg))
    if not re.fullmatch(r"[a-z0-9]+", base):
        return f"the folder's name {base!r} is the task's name: lower-case letters and digits only"
    first = _root(pkg).find("names/name")
    if first is None or not first.get("value"):
        return "problem.xml: no <names><name value=...> (the task's title)"
    if first.get("language") != "english":
        return f"problem.xml: the first <name> is in {first.get('language')!r}, and CMS titles the task by it"
    return ""


def _judging(pkg):
    judging = _root(pkg).find("judging")
    if judging is None:
        return "problem.xml: no <judging>"
    for key in ("input-file", "output-file"):
        if key not in judging.attrib:
            return f"problem.xml: <judging> has no {key} (CMS stops)"
        if judging.get(key) != "":
            return f"problem.xml: <judging {key}={judging.get(key)!r}>: the programs use standard input and output"
    if "tests" not in [t.get("name") for t in _testsets(pkg)]:
        return "problem.xml: no testset named tests (CMS's active dataset)"
    return ""


def _number(testset, key):
    node = testset.find(key)
    try:
        return int(node.text.strip())
    except (AttributeError, ValueError):
        return None


def _limits(pkg):
    for t in _testsets(pkg):
        for key in ("time-limit", "memory-limit", "test-count"):
            v = _number(t, key)
            if v is None or v < (0 if key == "test-count" else 1):
                return f"problem.xml: testset {t.get('name')}: {key} is not a whole number above 0"
            if key == "test-count" and v > package_files.MAX_ENTRIES:
                return f"problem.xml: testset {t.get('name')}: test-count {v}, more than a package holds"
    return ""


def _test_files(pkg):
    for t in _testsets(pkg):
        name, n = t.get("name"), _number(t, "test-count")
        folder = os.path.join(pkg, name)
        want = {f"{i:02d}{ext}" for i in range(1, n + 1) for ext in ("", ".a")}
        for rel in sorted(want, key=lambda x: (len(x), x)):
            path = os.path.join(folder, rel)
            if not os.path.isfile(path):
                return f"{name}/{rel}: missing (test-count is {n})"
            line = lr.carriage_return(lr.read(path))
            if line:
                return f"{name}/{rel}: carriage return on line {line} (LF line ends only)"
        extra = sorted(set(os.listdir(folder)) - want)
        if extra:
            return f"{name}/{extra[0]}: not a test of the {n} (CMS drops it without a word)"
    return ""


def _cms_checker(pkg):
    return "" if os.path.isfile(os.path.join(pkg, "files", "check.cpp")) else \
        "files/check.cpp: missing (CMS then compares by diff)"


def _pdf(pkg):
    return lr.pdf_problem(pkg, PDF)


def _short_name(pkg):
    short = _root(pkg).get("short-name", "")
    return "" if re.fullmatch(r"[A-Za-z0-9_-]+", short) else f"problem.xml: short-name {short!r} is not [A-Za-z0-9_-]+"


def _one_testset(pkg):
    sets = _testsets(pkg)
    if len(sets) != 1:
        return f"problem.xml: {len(sets)} testsets; the converter takes one without --testset"
    t = sets[0]
    if (_number(t, "memory-limit") or 0) % (1 << 20):
        return "problem.xml: memory-limit is not a whole number of MiB (the converter rounds it down)"
    for key in ("input-path-pattern", "answer-path-pattern"):
        if t.find(key) is None or not (t.find(key).text or "").strip():
            return f"problem.xml: no {key}"
    holder = t.find("tests")
    tests = holder.findall("test") if holder is not None else []
    if any("method" not in x.attrib for x in tests):
        return "problem.xml: a <test> without method"
    if len(tests) != _number(t, "test-count"):
        return f"problem.xml: {len(tests)} <test> elements, test-count {_number(t, 'test-count')}"
    for i in range(1, len(tests) + 1):
        for key in ("input-path-pattern", "answer-path-pattern"):
            rel = t.find(key).text.strip() % i
            if not os.path.isfile(os.path.join(pkg, rel)):
                return f"{rel}: missing ({key})"
    return ""


def _assets(pkg):
    root = _root(pkg)
    src = root.find("assets/checker/source")
    if src is None or not os.path.isfile(os.path.join(pkg, src.get("path", ""))):
        return "problem.xml: <assets><checker><source path=...> names no file"
    if root.find("assets/interactor") is not None or root.find("judging").get("run-count", "1") != "1":
        return "problem.xml: an interactor (the programs are not interactive)"
    tags = []
    for s in root.findall("assets/solutions/solution"):
        path = (s.find("source").get("path", "") if s.find("source") is not None else "")
        if not os.path.isfile(os.path.join(pkg, path)):
            return f"problem.xml: solution {path!r}: no such file"
        if s.get("tag") not in TAGS:
            return f"problem.xml: solution {path}: tag {s.get('tag')!r} is none of {', '.join(TAGS)}"
        tags.append(s.get("tag"))
    if tags.count("main") != 1:
        return f"problem.xml: {tags.count('main')} solutions tagged main, not one"
    pdf = [x for x in root.findall("statements/statement") if x.get("type") == "application/pdf"
           and x.get("language") == "english"]
    if not pdf or pdf[0].get("path") != PDF:
        return f"problem.xml: no English application/pdf <statement> at {PDF}"
    return ""


def rules():
    return [("CMS (polygon)", [_name, _judging, _limits, _test_files, _cms_checker, _pdf]),
            ("Polygon2DOMjudge", [_short_name, _one_testset, _assets])]
