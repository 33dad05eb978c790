"""A problem in the layout of Polygon's packages, as the programs that read
such packages read it (CMS's polygon loader, converters to DOMjudge), from
what a problem package ships:

  problem.xml          names, the testset "tests" (time limit in ms, memory
                       limit in bytes, test count, path patterns, one <test>
                       a test: method generated with its gen call as cmd, or
                       manual; the samples marked), the files, the checker,
                       validator and solutions with their tags, the PDF
                       statement; its notes in a comment at the top
  tests/NN, NN.a       the tests in judging order (samples first), NN = %02d
                       from 01, answers as files
  files/check.cpp      the checker's upload file: testlib's protocol, CMS's
                       when compiled with -DCMS as CMS's loader compiles it
  files/validate.cpp   the validator's; files/gen.cpp the generator's
  files/cms_conf.py    what CMS's polygon loader takes from it: the tests
                       scored as one group, all or nothing (GroupMin), as in
                       the CMS layout, instead of its default of points per test
  solutions/           the submissions, each tagged by its verdict: main
                       (the first accepted), accepted, wrong-answer,
                       time-limit-exceeded, memory-limit-exceeded (one
                       made to run out of memory), rejected (a crash)
  statements/.pdf/english/problem.pdf
  script.txt           the generation script, `gen ... > N` a line, as
                       Polygon's test page takes it (where gen made tests)

The upload files compile alone (no testlib.h needed).  A solution the
package left out is left out here too, with a line of the notes.  Costs a
copy of the tests.  Verified by the package test (check-package's rules of
the layout) and, where CMS is installed, by its own loader
(tests/package/load_cms.sh).
"""

import os
import shutil
from xml.sax.saxutils import escape, quoteattr

from . import shipment

LANGUAGE = "english"
SOURCE_TYPE = "cpp.g++17"
TAGS = {"AC": "accepted", "WA": "wrong-answer", "TLE": "time-limit-exceeded", "MLE": "memory-limit-exceeded",
        "RTE": "rejected"}
# The folders' verdicts, for a solution filed otherwise than it was made for.
FOLDER_VERDICTS = {"accepted": "AC", "wrong_answer": "WA", "time_limit_exceeded": "TLE",
                   "run_time_error": "RTE"}


def tag(solution, first):
    """A solution's tag: main for the first accepted one, else its verdict's;
    a crash made by running out of memory is memory-limit-exceeded."""
    verdict = FOLDER_VERDICTS[solution.folder]
    if verdict == "AC":
        return "main" if first else "accepted"
    return TAGS["MLE"] if verdict == "RTE" and solution.made_for == "MLE" else TAGS[verdict]


def test_number(i):
    return f"{i + 1:02d}"


def _attrs(**kv):
    return "".join(f" {k.replace('_', '-')}={quoteattr(str(v))}" for k, v in kv.items())


def problem_xml(ship, notes):
    lines = ['<?xml version="1.0" encoding="utf-8" standalone="no"?>', "<!--"]
    lines += ["  " + escape(n).replace("--", "- -") for n in notes]
    lines += ["-->", f"<problem{_attrs(revision=1, short_name=ship.name)}>",
              f"  <names>\n    <name{_attrs(language=LANGUAGE, value=ship.title)}/>\n  </names>"]
    if ship.statement_pdf:
        lines += ["  <statements>",
                  f"    <statement{_attrs(language=LANGUAGE, path=f'statements/.pdf/{LANGUAGE}/problem.pdf', type='application/pdf')}/>",
                  "  </statements>"]
    lines += [f'  <judging{_attrs(input_file="", output_file="")}>', '    <testset name="tests">',
              f"      <time-limit>{round(ship.time_limit_s * 1000)}</time-limit>",
              f"      <memory-limit>{ship.memory_mib << 20}</memory-limit>",
              f"      <test-count>{len(ship.tests)}</test-count>",
              "      <input-path-pattern>tests/%02d</input-path-pattern>",
              "      <answer-path-pattern>tests/%02d.a</answer-path-pattern>", "      <tests>"]
    for t in ship.tests:
        kv = {"method": "generated", "cmd": t.cmd} if t.cmd else {"method": "manual"}
        if t.sample:
            kv["sample"] = "true"
        kv["description"] = t.description
        lines.append(f"        <test{_attrs(**kv)}/>")
    lines += ["      </tests>", "    </testset>", "  </judging>", "  <files>", "    <executables>"]
    if ship.generator:
        lines.append(f"      <executable>\n        <source{_attrs(path='files/gen.cpp', type=SOURCE_TYPE)}/>\n"
                     "      </executable>")
    lines += ["    </executables>", "  </files>", "  <assets>",
              f'    <checker name="check.cpp" type="testlib">\n      <source{_attrs(path="files/check.cpp", type=SOURCE_TYPE)}/>\n'
              "    </checker>",
              f"    <validators>\n      <validator>\n        <source{_attrs(path='files/validate.cpp', type=SOURCE_TYPE)}/>\n"
              "      </validator>\n    </validators>", "    <solutions>"]
    for i, s in enumerate(ship.solutions):
        lines.append(f"      <solution{_attrs(tag=tag(s, i == 0))}>\n"
                     f"        <source{_attrs(path='solutions/' + os.path.basename(s.path), type=SOURCE_TYPE)}/>\n"
                     "      </solution>")
    lines += ["    </solutions>", "  </assets>", "</problem>"]
    return "\n".join(lines) + "\n"


def script(ship):
    """The generation script in Polygon's form: one `gen ... > N` line per
    generated test, N its number in the testset."""
    return "".join(f"{t.cmd} > {i + 1}\n" for i, t in enumerate(ship.tests) if t.cmd)


def cms_conf(ship):
    n = len(ship.tests)
    return ("# Read by CMS's polygon loader: the tests score as one group of 100 points, all or\n"
            "# nothing, as the other systems judge the problem.\n"
            f'datasets = {{"tests": {{"score_type": "GroupMin", "score_type_parameters": [[100, {n}]]}}}}\n')


def carried_note(ship):
    moved = [os.path.basename(s.path) for s in ship.solutions if s.made_for == "MLE"]
    return (f"Tagged memory-limit-exceeded (filed under run_time_error/ in the format's package): {', '.join(moved)}."
            if moved else "")


def write(ship, pkg):
    """Writes the package directory pkg (its base name is the problem's name,
    which CMS takes as the task's name) anew."""
    if os.path.exists(pkg):
        shutil.rmtree(pkg)
    for sub in ("tests", "files", "solutions"):
        os.makedirs(os.path.join(pkg, sub))
    for i, t in enumerate(ship.tests):
        shutil.copyfile(t.input, os.path.join(pkg, "tests", test_number(i)))
        shutil.copyfile(t.answer, os.path.join(pkg, "tests", test_number(i) + ".a"))
    for src, dst in ((ship.checker, "check.cpp"), (ship.validator, "validate.cpp"), (ship.generator, "gen.cpp")):
        if src:
            shutil.copyfile(src, os.path.join(pkg, "files", dst))
    with open(os.path.join(pkg, "files", "cms_conf.py"), "w", encoding="utf-8") as f:
        f.write(cms_conf(ship))
    for s in ship.solutions:
        shutil.copyfile(s.path, os.path.join(pkg, "solutions", os.path.basename(s.path)))
    if ship.statement_pdf:
        os.makedirs(os.path.join(pkg, "statements", ".pdf", LANGUAGE))
        shutil.copyfile(ship.statement_pdf, os.path.join(pkg, "statements", ".pdf", LANGUAGE, "problem.pdf"))
    if script(ship):
        with open(os.path.join(pkg, "script.txt"), "w", encoding="utf-8") as f:
            f.write(script(ship))
    with open(os.path.join(pkg, "problem.xml"), "w", encoding="utf-8") as f:
        f.write(problem_xml(ship, shipment.notes(ship, carried_note(ship))))
    return pkg
