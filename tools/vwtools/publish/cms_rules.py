"""The rules of CMS's italy_yaml layout, as its loader reads a task folder
(cmscontrib/loaders/italy_yaml.py, YamlLoader.get_task) and as this
project means the task to be read, in the loader's order:

  task.yaml, a map with name and title (not equal), and token_mode
  statement/ (not testo/ as well) with the primary language's PDF:
    statement/statement.pdf, or statement/LANGUAGE.pdf for each language
  time_limit (seconds) and memory_limit (MiB), positive numbers
  infile and outfile empty: standard input and output (the loader's
    default is the files input.txt and output.txt)
  no sol/grader.* (a grader changes how submissions compile)
  check/checker: a static executable (CMS runs it in a sandbox without the
    C++ library; without it the loader falls back to comparing by diff)
  score_type, score_type_parameters and n_input together (else gen/GEN
    decides); GroupMin's groups cover n_input tests and sum to 100 points
  no check/manager (a Communication task), no output_only
  input/inputN.txt and output/outputN.txt for N below n_input, LF line
    ends, and no test beyond them (the loader would drop it silently)
  public_testcases within the tests

rules() gives them as layout_rules rules.  Builds and runs nothing.
"""

import os
import re

from .. import problem_yaml
from ..judge.package import package_files
from . import layout_rules as lr

LANGUAGES = {"en": "english"}


def _conf(pkg):
    try:
        return problem_yaml.load(lr.read(os.path.join(pkg, "task.yaml")).decode("utf-8", "replace"), "task.yaml")
    except problem_yaml.ProblemYamlError as e:
        raise lr.Missing(str(e)) from None


def _names(pkg):
    c = _conf(pkg)
    name, title = c.get("name", c.get("nome_breve")), c.get("title", c.get("nome"))
    if not isinstance(name, str) or not isinstance(title, str):
        return "task.yaml: name and title must both be given, as strings"
    if not re.fullmatch(r"[a-z0-9]+", name):
        return f"task.yaml: name {name!r}: lower-case letters and digits only (submissions are NAME.%l)"
    if name == title:
        return "task.yaml: the title equals the name (the loader warns: give the problem's title)"
    if "token_mode" not in c:
        return "task.yaml: no token_mode (the loader reads the deprecated token keys instead)"
    return ""


def _statement(pkg):
    present = [d for d in ("statement", "testo") if os.path.isdir(os.path.join(pkg, d))]
    if not present:
        return "statement/: missing (the loader stops: statement folder not found)"
    if len(present) == 2:
        return "both statement/ and testo/ (the loader stops)"
    lang = _conf(pkg).get("primary_language", "it")
    folder = present[0]
    single, own = f"{folder}/{folder}.pdf", f"{folder}/{LANGUAGES.get(lang, lang)}.pdf"
    rel = own if os.path.exists(os.path.join(pkg, own)) else single
    why = lr.pdf_problem(pkg, rel)
    return f"{why} (the statement of primary_language {lang})" if why else ""


def _limits(pkg):
    c = _conf(pkg)
    for key, alias, unit in (("time_limit", "timeout", "seconds"), ("memory_limit", "memlimit", "MiB")):
        v = c.get(key, c.get(alias))
        if isinstance(v, bool) or not isinstance(v, (int, float)) or v <= 0:
            return f"task.yaml: {key} is {v!r}, not a positive number of {unit}"
    if not isinstance(c.get("memory_limit", c.get("memlimit")), int):
        return "task.yaml: memory_limit is not a whole number of MiB"
    return ""


def _io(pkg):
    c = _conf(pkg)
    for key, default in (("infile", "input.txt"), ("outfile", "output.txt")):
        if c.get(key, default) != "":
            return (f"task.yaml: {key} is {c.get(key, default)!r}: the programs use standard input and output, "
                    f"so it must be \"\" (the loader's default is {default})")
    return ""


def _no_grader(pkg):
    sol = os.path.join(pkg, "sol")
    graders = [n for n in os.listdir(sol) if n.startswith("grader")] if os.path.isdir(sol) else []
    return f"sol/{graders[0]}: a grader makes submissions compile with it" if graders else ""


def _checker(pkg):
    return lr.executable_problem(pkg, "check/checker", "CMS runs the checker in a sandbox without the C++ "
                                                       "library: link it -static")


def _n_input(pkg):
    c = _conf(pkg)
    missing = [k for k in ("score_type", "score_type_parameters", "n_input") if k not in c]
    if missing:
        return f"task.yaml: no {', '.join(missing)} (the loader then counts gen/GEN, which is not here)"
    n = c["n_input"]
    if isinstance(n, bool) or not isinstance(n, int) or not 1 <= n <= package_files.MAX_ENTRIES:
        return f"task.yaml: n_input is {n!r}, not a whole number from 1 to {package_files.MAX_ENTRIES}"
    if c["score_type"] == "GroupMin":
        groups = c["score_type_parameters"]
        if not isinstance(groups, list) or not all(isinstance(g, list) and len(g) == 2 and
                                                   all(isinstance(x, int) for x in g) for g in groups):
            return "task.yaml: GroupMin's parameters are not [[points, number of tests], ...]"
        if sum(g[1] for g in groups) != n or sum(g[0] for g in groups) != 100:
            return (f"task.yaml: the groups hold {sum(g[1] for g in groups)} tests and "
                    f"{sum(g[0] for g in groups)} points, not n_input = {n} and 100")
    return ""


def _batch(pkg):
    if os.path.exists(os.path.join(pkg, "check", "manager")):
        return "check/manager: makes the task a Communication one"
    if _conf(pkg).get("output_only"):
        return "task.yaml: output_only makes the task an output-only one"
    return ""


def _tests(pkg):
    n = _conf(pkg)["n_input"]
    for sub, stem in (("input", "input"), ("output", "output")):
        for i in range(n):
            rel = f"{sub}/{stem}{i}.txt"
            if not os.path.isfile(os.path.join(pkg, rel)):
                return f"{rel}: missing (n_input is {n})"
            line = lr.carriage_return(lr.read(os.path.join(pkg, rel)))
            if line:
                return f"{rel}: carriage return on line {line} (LF line ends only)"
        extra = sorted(set(os.listdir(os.path.join(pkg, sub))) - {f"{stem}{i}.txt" for i in range(n)})
        if extra:
            return f"{sub}/{extra[0]}: beyond n_input = {n}, so the loader drops it without a word"
    return ""


def _public(pkg):
    c = _conf(pkg)
    public = str(c.get("public_testcases", "") or "")
    if public in ("", "all"):
        return ""
    bad = [x for x in public.split(",") if not x.strip().isdigit() or int(x) >= c["n_input"]]
    return f"task.yaml: public_testcases names {bad[0].strip()!r}, not a test" if bad else ""


def rules():
    return [("CMS (italy_yaml)", [_names, _statement, _limits, _io, _no_grader, _checker, _n_input, _batch,
                                  _tests, _public])]
