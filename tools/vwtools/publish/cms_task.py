"""A task in CMS's italy_yaml layout, as CMS's loader of that layout reads
it (cmscontrib/loaders/italy_yaml.py), from what a problem package ships:

  task.yaml            name, title, limits (seconds, MiB), infile and
                       outfile empty (standard input and output), the
                       statement's language, no tokens, the scoring
  statement/statement.pdf
  input/inputN.txt     N from 0: the samples, then the secret tests
  output/outputN.txt   their answers
  check/checker        the checker, built here from the task's upload file
                       with CMS defined (CMS's protocol: INPUT ANSWER
                       OUTPUT, the outcome on standard output), static

Scoring: one group of every test worth 100 points, scored as its worst test
(GroupMin), so a submission scores 100 exactly when the other systems
accept it; the samples are public.  The loader reads no solutions: none are
carried, which task.yaml's notes say.  Costs a copy of the tests and one
compile of the checker (a few seconds).  Verified by the package test
(check-package's rules of the layout) and, where CMS is installed, by its
own loader (tests/package/load_cms.sh).
"""

import os
import shutil

from .. import problem_yaml
from . import shipment, static_build

# The scoring: all tests in one group of 100 points.
POINTS = 100
LANGUAGE = "en"


class CmsError(Exception):
    pass


def task_yaml(ship, notes):
    n = len(ship.tests)
    public = ",".join(str(i) for i, t in enumerate(ship.tests) if t.sample)
    meta = {"name": ship.name, "title": ship.title, "time_limit": float(ship.time_limit_s),
            "memory_limit": ship.memory_mib, "infile": "", "outfile": "", "primary_language": LANGUAGE,
            "token_mode": "disabled", "n_input": n, "score_type": "GroupMin",
            "score_type_parameters": [[POINTS, n]], "public_testcases": public}
    return "".join(f"# {line}\n" for line in notes) + problem_yaml.dump(meta)


def carried_note(ship):
    names = ", ".join(os.path.basename(s.path) for s in ship.solutions)
    return (f"CMS's loaders read no solutions: the {len(ship.solutions)} of the other packages ({names}) "
            "are not carried here.")


def write(ship, task_dir, log):
    """Writes task_dir (its base name is the task's name) anew."""
    if os.path.exists(task_dir):
        shutil.rmtree(task_dir)
    for sub in ("input", "output", "check", "statement"):
        os.makedirs(os.path.join(task_dir, sub))
    for i, t in enumerate(ship.tests):
        shutil.copyfile(t.input, os.path.join(task_dir, "input", f"input{i}.txt"))
        shutil.copyfile(t.answer, os.path.join(task_dir, "output", f"output{i}.txt"))
    if ship.statement_pdf:
        shutil.copyfile(ship.statement_pdf, os.path.join(task_dir, "statement", "statement.pdf"))
    else:
        log(f"cms/{ship.name}: no statement/statement.pdf (no problem.pdf was made): CMS's loader refuses the "
            "task unless it is imported without a statement")
    try:
        why = static_build.compile_cpp(ship.checker, os.path.join(task_dir, "check", "checker"), ["-DCMS"])
    except static_build.BuildError as e:
        raise CmsError(f"cms/{ship.name}: check/checker: {e}") from None
    if why:
        log(f"cms/{ship.name}: check/checker: {why}")
    with open(os.path.join(task_dir, "task.yaml"), "w", encoding="utf-8") as f:
        f.write(task_yaml(ship, shipment.notes(ship, carried_note(ship))))
    mle = [os.path.basename(s.path) for s in ship.solutions if s.made_for == "MLE"]
    log(f"cms/{ship.name}: no solutions carried ({len(ship.solutions)} in the other packages"
        + (f", the memory-limit one {', '.join(mle)} among them" if mle else "")
        + "): CMS's loaders read none; task.yaml's notes say so")
    return task_dir
