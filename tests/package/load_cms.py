#!/usr/bin/env python3
"""CMS's own task loaders on the packages make-tests wrote: italy_yaml on
PACKAGES/cms/NAME, polygon on PACKAGES/polygon/NAME (a copy, since the
loaders write marker files into the folder).  Each must load the task with
the package's name, title, time and memory limits and number of tests, as
a Batch task on standard input and output judged by a checker; then the
checker CMS loaded (for polygon, the one CMS compiled with its own
testlib.h and -DCMS) must give 1.0 on the answer and 0.0 on a wrong output.

Run by the Python of a CMS installation (its cmscontrib importable):
  load_cms.py PACKAGES WORK_DIR
"""

import hashlib
import logging
import os
import shutil
import subprocess
import sys

from cmscontrib.loaders.italy_yaml import YamlLoader
from cmscontrib.loaders.polygon import PolygonTaskLoader

TITLES = {"versionwalks": "Version Walks", "tworings": "Two Rings"}


class Cacher:
    """The part of CMS's FileCacher that the loaders use, in memory."""

    def __init__(self):
        self.files = {}

    def put_file_from_path(self, path, description=""):
        with open(path, "rb") as f:
            data = f.read()
        digest = hashlib.sha1(data).hexdigest()
        self.files[digest] = data
        return digest


def expected(packages, name):
    pkg = os.path.join(packages, name)
    limit = float(open(os.path.join(pkg, ".timelimit")).read())
    memory = next(int(ln.split(":")[1]) for ln in open(os.path.join(pkg, "problem.yaml")) if ln.strip().startswith("memory:"))
    tests = sum(len([n for n in os.listdir(os.path.join(pkg, "data", g)) if n.endswith(".in")])
                for g in ("sample", "secret"))
    return limit, memory << 20, tests


def outcome(checker, work, test_in, answer, output):
    done = subprocess.run([checker, test_in, answer, output], capture_output=True, text=True, timeout=60, cwd=work)
    return done.returncode, done.stdout.strip(), done.stderr.splitlines()[:1]


def load(kind, packages, name, work, failures):
    src = os.path.join(packages, "cms" if kind == "italy_yaml" else "polygon", name)
    path = os.path.join(work, kind, name)
    shutil.rmtree(path, ignore_errors=True)
    shutil.copytree(src, path)
    cacher = Cacher()
    loader = (YamlLoader if kind == "italy_yaml" else PolygonTaskLoader)(path, cacher)
    task = loader.get_task(get_statement=True)
    label = f"{kind} {name}"
    if task is None:
        failures.append(f"{label}: the loader fails")
        return
    ds = task.active_dataset
    limit, memory, tests = expected(packages, name)
    got = (task.name, task.title, ds.time_limit, ds.memory_limit, len(ds.testcases), ds.task_type,
           ds.task_type_parameters, sorted(ds.managers), sorted(task.statements))
    want = (name, TITLES[name], limit, memory, tests, "Batch", ["alone", ["", ""], "comparator"], ["checker"], ["en"])
    print(f"{label}: name {got[0]}, title {got[1]!r}, {got[2]} s, {got[3]} bytes, {got[4]} tests, {got[5]} "
          f"{got[6]}, managers {got[7]}, statements {got[8]}, score {ds.score_type} {ds.score_type_parameters}")
    if got != want:
        failures.append(f"{label}: loaded {got}, wanted {want}")
        return
    checker = os.path.join(work, f"{kind}-{name}-checker")
    with open(checker, "wb") as f:
        f.write(cacher.files[ds.managers["checker"].digest])
    os.chmod(checker, 0o755)
    first = ds.testcases[sorted(ds.testcases)[0]]
    files = {}
    for role, digest in (("input", first.input), ("answer", first.output)):
        files[role] = os.path.join(work, f"{kind}-{name}-{role}")
        with open(files[role], "wb") as f:
            f.write(cacher.files[digest])
    wrong = os.path.join(work, "wrong-output")
    with open(wrong, "w") as f:
        f.write("-7\n")
    for output, want_out in ((files["answer"], "1.0"), (wrong, "0.0")):
        rc, out, err = outcome(checker, work, files["input"], files["answer"], output)
        print(f"{label}: checker on {'the answer' if want_out == '1.0' else 'a wrong output'}: exit {rc}, "
              f"outcome {out}, {err}")
        if rc != 0 or out != want_out:
            failures.append(f"{label}: the checker gives exit {rc}, outcome {out!r} {err}, not {want_out}")


def main():
    packages, work = sys.argv[1:3]
    logging.basicConfig(level=logging.WARNING)
    os.makedirs(work, exist_ok=True)
    failures = []
    for kind in ("italy_yaml", "polygon"):
        for name in TITLES:
            load(kind, packages, name, work, failures)
    for f in failures:
        print("FAIL", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
