"""The file rules of a problem package in the legacy format (legacy-icpc content).

check(dir) lists every broken rule of the package directory: its name
(lower-case letters and digits), every file name (the format's pattern),
text files (UTF-8, no byte-order mark, LF line ends only, a final newline),
no input given twice, the required parts (problem.yaml, a statement, secret data with answers, an
accepted submission, an input validator), the keys and values of
problem.yaml, the build and run scripts of directory validators
(executable), and symbolic links (none leaving the package).
check_zip(zip, dir) compares an archive with the directory it was made of
(its files at the archive's root); the zip of a package of this format is
DOMjudge's, so it must hold problem_statement/problem.pdf.
It reads only the files; building and running is the package reader's work.
"""

import os
import re
import stat
import uuid
import zipfile

from .. import problem_yaml

NAME = re.compile(r"^[a-zA-Z0-9][a-zA-Z0-9_.-]{0,253}[a-zA-Z0-9]$")
PACKAGE_NAME = re.compile(r"^[a-z0-9]+$")
BINARY = (".pdf", ".png", ".jpg", ".jpeg", ".zip", ".kpp")
STATEMENT = re.compile(r"^problem(\.[a-z]{2,3}(-[A-Z]{2})?)?\.(tex|pdf)$")
SUBMISSION_DIRS = ("accepted", "wrong_answer", "time_limit_exceeded", "run_time_error")
LICENSES = ("unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission")
FORMAT_VERSION = "legacy"
KEYS = ("problem_format_version", "name", "uuid", "author", "source", "source_url", "license",
        "rights_owner", "limits", "validation", "validator_flags", "keywords")
LIMIT_KEYS = {"time_multiplier": float, "time_safety_margin": float, "memory": int, "output": int,
              "code": int, "compilation_time": int, "compilation_memory": int,
              "validation_time": int, "validation_memory": int, "validation_output": int}
# DOMjudge's time limit file, the one name beside .gitignore that may start
# with a dot, at the package's root only.
TIME_LIMIT_FILE = ".timelimit"
# The statement DOMjudge shows teams; it imports no LaTeX.
STATEMENT_PDF = "problem_statement/problem.pdf"
TEST_NOTES = (".ans", ".desc", ".hint", ".png", ".jpg", ".jpeg", ".svg")


def _text_problems(rel, data):
    if data.startswith(b"\xef\xbb\xbf"):
        return [f"{rel}: starts with a byte-order mark"]
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        return [f"{rel}: not UTF-8 (byte {e.start})"]
    if b"\r" in data:
        line = data[:data.index(b"\r")].count(b"\n") + 1
        return [f"{rel}: carriage return on line {line} (LF line ends only)"]
    if data and not data.endswith(b"\n"):
        return [f"{rel}: no newline at the end"]
    return []


def _files(root):
    """Every path under root (relative, '/'-separated), dirs and files, sorted."""
    out = []
    for d, dirs, files in os.walk(root):
        dirs.sort()
        for n in sorted(dirs + files):
            out.append(os.path.relpath(os.path.join(d, n), root).replace(os.sep, "/"))
    return sorted(out)


def _positive(kind, value):
    if isinstance(value, bool):
        return False
    if kind is int:
        return isinstance(value, int) and value > 0
    return isinstance(value, (int, float)) and value > 0


def _check_yaml(root, problems):
    try:
        meta = problem_yaml.load(open(os.path.join(root, "problem.yaml"), encoding="utf-8").read())
    except problem_yaml.ProblemYamlError as e:
        problems.append(str(e))
        return None
    for key in meta:
        if key not in KEYS:
            problems.append(f"problem.yaml: unknown key {key}")
    if meta.get("problem_format_version") != FORMAT_VERSION:
        problems.append(f"problem.yaml: problem_format_version is not {FORMAT_VERSION} (the verifier "
                        "knows legacy, the superset of legacy-icpc, and 2023-07)")
    if "uuid" not in meta:
        problems.append("problem.yaml: no uuid (judging systems tell problems apart by it)")
    else:
        try:
            uuid.UUID(str(meta["uuid"]))
        except ValueError:
            problems.append(f"problem.yaml: uuid {meta['uuid']!r} is not a UUID")
    strings = ("name", "source", "rights_owner", "license", "validation", "validator_flags", "keywords")
    wrong = [key for key in strings if key in meta and not isinstance(meta[key], str)]
    if wrong:
        problems.append(f"problem.yaml: {', '.join(wrong)} not a string")
        return None
    lic = meta.get("license", "unknown")
    if lic not in LICENSES:
        problems.append(f"problem.yaml: license {lic!r} is none of {', '.join(LICENSES)}")
    if lic not in ("unknown", "public domain") and not (meta.get("rights_owner") or meta.get("author")
                                                        or meta.get("source")):
        problems.append(f"problem.yaml: license {lic} needs a rights_owner")
    if lic == "public domain" and "rights_owner" in meta:
        problems.append("problem.yaml: a public-domain problem has no rights_owner")
    if "source_url" in meta and "source" not in meta:
        problems.append("problem.yaml: source_url without source")
    limits = meta.get("limits", {})
    if not isinstance(limits, dict):
        problems.append("problem.yaml: limits is not a map")
        limits = {}
    for key, value in limits.items():
        kind = LIMIT_KEYS.get(key)
        if kind is None:
            problems.append(f"problem.yaml: unknown limit {key}")
        elif not _positive(kind, value):
            problems.append(f"problem.yaml: limit {key} is {value!r}, not a positive {kind.__name__}")
    validation = meta.get("validation", "default").split()
    if not validation or validation[0] not in ("default", "custom") or \
            any(v != "interactive" for v in validation[1:]) or \
            (validation[0] == "default" and len(validation) > 1):
        problems.append(f"problem.yaml: validation {meta.get('validation')!r} is not "
                        "default, custom or custom interactive")
    return meta


def _time_limit_problems(data):
    """A .timelimit holds one number of seconds above 0 (DOMjudge refuses
    the package otherwise)."""
    try:
        ok = 0 < float(data.decode("ascii").strip()) < 1e6
    except (UnicodeDecodeError, ValueError):
        ok = False
    return [] if ok else [f"{TIME_LIMIT_FILE}: not a number of seconds above 0: {data[:40]!r}"]


def _check_programs(root, kind, problems):
    """The programs of input_validators/ or output_validators/."""
    d = os.path.join(root, kind)
    names = sorted(os.listdir(d)) if os.path.isdir(d) else []
    for name in names:
        p = os.path.join(d, name)
        if not os.path.isdir(p):
            continue
        for s in ("build", "run"):
            f = os.path.join(p, s)
            if os.path.exists(f) and not os.stat(f).st_mode & stat.S_IXUSR:
                problems.append(f"{kind}/{name}/{s}: not executable")
    return names


def check(root):
    """Every rule the package directory at root breaks, as messages."""
    problems = []
    root = os.path.normpath(root)
    base = os.path.basename(root)
    if not PACKAGE_NAME.match(base):
        problems.append(f"package directory {base!r}: only lower-case letters a-z and digits 0-9")
    paths = _files(root)
    real_root = os.path.realpath(root)
    for rel in paths:
        full = os.path.join(root, rel)
        for part in rel.split("/"):
            if not NAME.match(part) and rel != TIME_LIMIT_FILE:
                problems.append(f"{rel}: the name {part!r} breaks the file-name rule")
                break
        if os.path.islink(full):
            target = os.path.realpath(full)
            if os.path.commonpath([target, real_root]) != real_root:
                problems.append(f"{rel}: symbolic link out of the package")
                continue
        if os.path.isfile(full) and not rel.lower().endswith(BINARY):
            problems.extend(_text_problems(rel, open(full, "rb").read()))

    for req in ("problem.yaml", "problem_statement", "data/secret", "submissions/accepted",
                "input_validators"):
        if not os.path.exists(os.path.join(root, req)):
            problems.append(f"{req}: missing")
    meta = _check_yaml(root, problems) if os.path.isfile(os.path.join(root, "problem.yaml")) else None

    if os.path.isfile(os.path.join(root, TIME_LIMIT_FILE)):
        problems += _time_limit_problems(open(os.path.join(root, TIME_LIMIT_FILE), "rb").read())

    st = os.path.join(root, "problem_statement")
    if os.path.isdir(st):
        statements = [n for n in os.listdir(st) if STATEMENT.match(n)]
        if not statements:
            problems.append("problem_statement/: no problem.<language>.tex or .pdf")
        for n in statements:
            if n.endswith(".tex") and "\\problemname{" not in open(os.path.join(st, n), encoding="utf-8",
                                                                 errors="replace").read():
                problems.append(f"problem_statement/{n}: no \\problemname")

    for group in ("sample", "secret"):
        d = os.path.join(root, "data", group)
        if not os.path.isdir(d):
            continue
        files = [p for p in paths if p.startswith(f"data/{group}/") and os.path.isfile(os.path.join(root, p))]
        inputs = {p[:-3] for p in files if p.endswith(".in")}
        if group == "secret" and not inputs:
            problems.append("data/secret/: no test case")
        for p in files:
            stem, ext = os.path.splitext(p)
            if ext == ".in":
                if stem not in inputs or not os.path.isfile(os.path.join(root, stem + ".ans")):
                    problems.append(f"{p}: no {os.path.basename(stem)}.ans beside it")
            elif ext in TEST_NOTES:
                if stem not in inputs:
                    problems.append(f"{p}: no {os.path.basename(stem)}.in beside it")
            else:
                problems.append(f"{p}: not a test-case file (.in, .ans, .desc, .hint, picture)")
    seen = {}
    for p in paths:
        if p.startswith("data/") and p.endswith(".in") and os.path.isfile(os.path.join(root, p)):
            data = open(os.path.join(root, p), "rb").read()
            if data in seen:
                problems.append(f"{p}: the same input as {seen[data]} (judged twice, and a sample is no secret)")
            seen.setdefault(data, p)
    if os.path.isdir(os.path.join(root, "data")):
        for n in os.listdir(os.path.join(root, "data")):
            if n not in ("sample", "secret"):
                problems.append(f"data/{n}: data holds only sample/ and secret/")

    sub = os.path.join(root, "submissions")
    if os.path.isdir(sub):
        for n in sorted(os.listdir(sub)):
            if n not in SUBMISSION_DIRS:
                problems.append(f"submissions/{n}: not a verdict folder ({', '.join(SUBMISSION_DIRS)})")
        acc = os.path.join(sub, "accepted")
        if os.path.isdir(acc) and not os.listdir(acc):
            problems.append("submissions/accepted/: no accepted submission")

    if os.path.isdir(os.path.join(root, "input_validators")) and \
            not _check_programs(root, "input_validators", problems):
        problems.append("input_validators/: no validator")
    outputs = _check_programs(root, "output_validators", problems)
    if meta is not None and meta.get("validation", "default").startswith("custom") and not outputs:
        problems.append("problem.yaml: validation is custom but output_validators/ is empty")
    return problems


def check_zip(zip_path, root):
    """How the archive differs from the package directory it should hold,
    the package's files at the archive's root."""
    problems = []
    base = os.path.basename(os.path.normpath(root))
    zbase, ext = os.path.splitext(os.path.basename(zip_path))
    if ext not in (".zip", ".kpp") or zbase != base:
        problems.append(f"{zip_path}: should be named {base}.zip or {base}.kpp")
    files = {p for p in _files(root) if os.path.isfile(os.path.join(root, p))}
    with zipfile.ZipFile(zip_path) as z:
        names = {i.filename for i in z.infolist() if not i.is_dir()}
        for n in sorted(names):
            if n not in files:
                problems.append(f"{zip_path}: {n} is not in the directory"
                                + (f" (the files belong at the root, not in {base}/)"
                                   if n.startswith(base + "/") else ""))
            elif z.read(n) != open(os.path.join(root, n), "rb").read():
                problems.append(f"{zip_path}: {n} differs from the directory's file")
        for f in sorted(files):
            if f not in names:
                problems.append(f"{zip_path}: {f} is missing")
        if os.path.isfile(os.path.join(root, "problem.yaml")) and STATEMENT_PDF not in names:
            problems.append(f"{zip_path}: no {STATEMENT_PDF}: DOMjudge shows teams no statement (it renders "
                            "no LaTeX)")
    return problems
