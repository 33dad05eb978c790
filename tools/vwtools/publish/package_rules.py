"""The file rules of a problem package in the legacy format (legacy-icpc content).

check(dir) lists every broken rule of the package directory.  First what it
may hold (package_files): regular files and folders only, by the format's
names, each within its bounds; a package that holds anything else gets
those problems alone and nothing of it is read.  Then its name (lower-case
letters and digits), text files (UTF-8, no byte-order mark, LF line ends
only, a final newline), no input given twice, the required parts
(problem.yaml, a statement, secret data with answers, an accepted
submission, an input validator), the keys and values of problem.yaml, the
build and run scripts of directory validators (executable).
check_zip(zip, dir) compares an archive with the directory it was made of
(its files at the archive's root), streaming both; the zip of a package of
this format is DOMjudge's, so it must hold problem_statement/problem.pdf.
It reads only the files, each once and as a stream (memory stays constant
however large a file), through regular_file; building and running is the
package reader's work.  Verified by tests/package/check_rules.py and
check_hostile_packages.py."""

import codecs
import hashlib
import lzma
import os
import re
import stat
import uuid
import zipfile
import zlib

from .. import problem_yaml, regular_file
from ..judge.package import package_files
from ..judge.run.shown_text import name as shown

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
TIME_LIMIT_FILE = package_files.TIME_LIMIT_FILE
# Every limit of problem.yaml is below this (MiB, seconds or a factor).
MAX_LIMIT = 1e6
# The bounds on an archive beside the directory's: its central directory,
# and how far a member larger than RATIO_FROM may be packed.  Deflate packs
# at most about 1032 to 1 (a run of zeros; a test of one line repeated some
# 400 to 1), so a deflated member always passes; bzip2 or LZMA pack a run
# of zeros a million to 1 and more.
MAX_ZIP_DIRECTORY = 64 << 20
MAX_RATIO, RATIO_FROM = 1100, 1 << 20
# What reading a malformed archive raises (an unknown compression method is
# NotImplementedError, an encrypted member RuntimeError).
_ZIP_ERRORS = (OSError, EOFError, zipfile.BadZipFile, zlib.error, lzma.LZMAError, NotImplementedError, RuntimeError,
               ValueError)
# The statement DOMjudge shows teams; it imports no LaTeX.
STATEMENT_PDF = "problem_statement/problem.pdf"
TEST_NOTES = (".ans", ".desc", ".hint", ".png", ".jpg", ".jpeg", ".svg")


def _read_file(root, rel, text):
    """(problems, digest) of the file rel, streamed: when text, the text
    rules (UTF-8, no byte-order mark, LF line ends, a final newline); the
    digest (SHA-256) tells two inputs apart without holding either."""
    decoder = codecs.getincrementaldecoder("utf-8")()
    digest, lines, last, offset = hashlib.sha256(), 0, b"", 0
    problems = []
    try:
        for chunk in regular_file.chunks(os.path.join(root, rel)):
            digest.update(chunk)
            if text and not problems:
                problems = _chunk_problems(rel, chunk, decoder, offset, lines)
            lines += chunk.count(b"\n")
            offset += len(chunk)
            last = chunk[-1:]
    except OSError as e:
        return [f"{rel}: cannot be read: {e.strerror or e}"], None
    if text and not problems:
        try:
            decoder.decode(b"", final=True)
        except UnicodeDecodeError:
            problems.append(f"{rel}: not UTF-8 (byte {offset}: a character cut off at the end)")
    if text and not problems and offset and last != b"\n":
        problems.append(f"{rel}: no newline at the end")
    return problems, digest.digest()


def _chunk_problems(rel, chunk, decoder, offset, lines):
    """The first text rule the chunk at offset (after lines lines) breaks."""
    if offset == 0 and chunk.startswith(b"\xef\xbb\xbf"):
        return [f"{rel}: starts with a byte-order mark"]
    pending = len(decoder.getstate()[0])
    try:
        decoder.decode(chunk)
    except UnicodeDecodeError as e:
        return [f"{rel}: not UTF-8 (byte {offset - pending + max(e.start, 0)})"]
    if b"\r" in chunk:
        line = lines + chunk[:chunk.index(b"\r")].count(b"\n") + 1
        return [f"{rel}: carriage return on line {line} (LF line ends only)"]
    return []


def _contains(path, needle):
    """Whether the regular file at path holds the bytes needle, streamed."""
    carry = b""
    for chunk in regular_file.chunks(path):
        if needle in carry + chunk:
            return True
        carry = (carry + chunk)[-len(needle):]
    return False


def _positive(kind, value):
    """A number of YAML's (not a string of one), finite, above 0 and below MAX_LIMIT."""
    if isinstance(value, bool) or not isinstance(value, int if kind is int else (int, float)):
        return False
    return problem_yaml.number(value, kind, MAX_LIMIT) is not None


def _check_yaml(root, problems):
    try:
        meta = problem_yaml.read(root, "problem.yaml")
    except problem_yaml.ProblemYamlError as e:
        problems.append(str(e))
        return None
    for key in meta:
        if key not in KEYS:
            problems.append(f"problem.yaml: unknown key {shown(key)}")
    # Missing, it is the format's default, legacy.
    if meta.get("problem_format_version", FORMAT_VERSION) != FORMAT_VERSION:
        problems.append(f"problem.yaml: problem_format_version is not {FORMAT_VERSION} (the verifier "
                        "knows legacy, the superset of legacy-icpc, and 2023-07)")
    if "uuid" in meta:
        try:
            uuid.UUID(str(meta["uuid"]))
        except ValueError:
            problems.append(f"problem.yaml: uuid {problem_yaml.shown(meta['uuid'])} is not a UUID")
    strings = ("name", "source", "rights_owner", "license", "validation", "validator_flags", "keywords")
    wrong = [key for key in strings if key in meta and not isinstance(meta[key], str)]
    if wrong:
        problems.append(f"problem.yaml: {', '.join(wrong)} not a string")
        return None
    lic = meta.get("license", "unknown")
    if lic not in LICENSES:
        problems.append(f"problem.yaml: license {problem_yaml.shown(lic)} is none of {', '.join(LICENSES)}")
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
            problems.append(f"problem.yaml: unknown limit {shown(key)}")
        elif not _positive(kind, value):
            problems.append(f"problem.yaml: limit {key} is {problem_yaml.shown(value)}, not a positive "
                            f"{kind.__name__} below {MAX_LIMIT:g}")
    validation = meta.get("validation", "default").split()
    if not validation or validation[0] not in ("default", "custom") or \
            any(v != "interactive" for v in validation[1:]) or \
            (validation[0] == "default" and len(validation) > 1):
        problems.append(f"problem.yaml: validation {problem_yaml.shown(meta.get('validation'))} is not "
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


def _children(tree, folder):
    """The names directly below folder ('' for the root), sorted."""
    prefix = folder + "/" if folder else ""
    return sorted(rel[len(prefix):] for rel in tree if rel.startswith(prefix) and "/" not in rel[len(prefix):])


def _is_dir(tree, rel):
    return rel in tree and tree[rel].is_dir


def _check_programs(tree, kind, problems):
    """The programs of input_validators/ or output_validators/."""
    names = _children(tree, kind) if _is_dir(tree, kind) else []
    for name in names:
        for s in ("build", "run"):
            e = tree.get(f"{kind}/{name}/{s}")
            if _is_dir(tree, f"{kind}/{name}") and e is not None and not e.mode & stat.S_IXUSR:
                problems.append(f"{kind}/{name}/{s}: not executable")
    return names


def check(root):
    """Every rule the package directory at root breaks, as messages.  A
    package that holds anything but regular files and folders by the
    format's names (package_files) gets those problems alone: nothing of it
    is read."""
    problems = []
    root = os.path.normpath(root)
    base = os.path.basename(root)
    if not PACKAGE_NAME.match(base):
        problems.append(f"package directory {problem_yaml.shown(base)}: only lower-case letters a-z and digits 0-9")
    entries, refused = package_files.scan(root)
    if refused:
        return problems + refused
    tree = {e.rel: e for e in entries}
    digests = {}
    for e in entries:
        text = not e.rel.lower().endswith(BINARY)
        if not e.is_dir and (text or e.rel.startswith("data/")):   # a PDF or a picture of its own is not read
            found, digests[e.rel] = _read_file(root, e.rel, text)
            problems += found

    for req in ("problem.yaml", "problem_statement", "data/secret", "submissions/accepted",
                "input_validators"):
        if req not in tree:
            problems.append(f"{req}: missing")
    meta = _check_yaml(root, problems) if _is_file(tree, "problem.yaml") else None

    if _is_file(tree, TIME_LIMIT_FILE):
        try:
            problems += _time_limit_problems(regular_file.read(os.path.join(root, TIME_LIMIT_FILE), 100))
        except OSError as e:
            problems.append(f"{TIME_LIMIT_FILE}: cannot be read: {e.strerror or e}")

    if _is_dir(tree, "problem_statement"):
        statements = [n for n in _children(tree, "problem_statement") if STATEMENT.match(n)]
        if not statements:
            problems.append("problem_statement/: no problem.<language>.tex or .pdf")
        for n in statements:
            rel = f"problem_statement/{n}"
            if n.endswith(".tex") and _is_file(tree, rel) and not _contains(os.path.join(root, rel), b"\\problemname{"):
                problems.append(f"{rel}: no \\problemname")

    for group in ("sample", "secret"):
        if not _is_dir(tree, f"data/{group}"):
            continue
        files = [p for p in tree if p.startswith(f"data/{group}/") and _is_file(tree, p)]
        inputs = {p[:-3] for p in files if p.endswith(".in")}
        if group == "secret" and not inputs:
            problems.append("data/secret/: no test case")
        for p in files:
            stem, ext = os.path.splitext(p)
            if ext == ".in":
                if not _is_file(tree, stem + ".ans"):
                    problems.append(f"{p}: no {os.path.basename(stem)}.ans beside it")
            elif ext in TEST_NOTES:
                if stem not in inputs:
                    problems.append(f"{p}: no {os.path.basename(stem)}.in beside it")
            else:
                problems.append(f"{p}: not a test-case file (.in, .ans, .desc, .hint, picture)")
    seen = {}
    for p in sorted(tree):
        if p.startswith("data/") and p.endswith(".in") and digests.get(p) is not None:
            key = (tree[p].size, digests[p])
            if key in seen:
                problems.append(f"{p}: the same input as {seen[key]} (judged twice, and a sample is no secret)")
            seen.setdefault(key, p)
    if _is_dir(tree, "data"):
        for n in _children(tree, "data"):
            if n not in ("sample", "secret"):
                problems.append(f"data/{n}: data holds only sample/ and secret/")

    if _is_dir(tree, "submissions"):
        for n in _children(tree, "submissions"):
            if n not in SUBMISSION_DIRS:
                problems.append(f"submissions/{n}: not a verdict folder ({', '.join(SUBMISSION_DIRS)})")
        if _is_dir(tree, "submissions/accepted") and not _children(tree, "submissions/accepted"):
            problems.append("submissions/accepted/: no accepted submission")

    if _is_dir(tree, "input_validators") and not _check_programs(tree, "input_validators", problems):
        problems.append("input_validators/: no validator")
    outputs = _check_programs(tree, "output_validators", problems)
    if meta is not None and meta.get("validation", "default").startswith("custom") and not outputs:
        problems.append("problem.yaml: validation is custom but output_validators/ is empty")
    return list(dict.fromkeys(problems))   # problem.yaml's text rules are read twice


def _is_file(tree, rel):
    return rel in tree and not tree[rel].is_dir


def check_zip(zip_path, root, rule=package_files.NAME):
    """How the archive differs from the package directory it should hold,
    the package's files at the archive's root.  The archive is read as a
    stream, its bounds first: at most package_files.MAX_ENTRIES members, a
    central directory of at most MAX_ZIP_DIRECTORY bytes, no name twice,
    each member as large as the directory's file of its name and packed at
    most MAX_RATIO to 1 when larger than RATIO_FROM; so reading it costs no
    more than reading the directory's files.  rule: the names the
    directory may hold (another layout's)."""
    base = os.path.basename(os.path.normpath(root))
    zbase, ext = os.path.splitext(os.path.basename(zip_path))
    shown_zip = shown(zip_path)
    problems = []
    if ext not in (".zip", ".kpp") or zbase != base:
        problems.append(f"{shown_zip}: should be named {base}.zip or {base}.kpp")
    entries, refused = package_files.scan(root, rule)
    if refused:
        return problems + [f"{shown_zip}: not compared, the directory holds what a package may not"]
    files = {e.rel: e for e in entries if not e.is_dir}
    try:
        with regular_file.open_regular(zip_path) as f:
            problems += [f"{shown_zip}: {p}" for p in _zip_problems(f, files, root, base)]
    except _ZIP_ERRORS as e:
        problems.append(f"{shown_zip}: not a zip archive that can be read: {_why(e)}")
    if rule is package_files.NAME and STATEMENT_PDF not in files:
        problems.append(f"{shown_zip}: no {STATEMENT_PDF}: DOMjudge shows teams no statement (it renders no LaTeX)")
    return problems


def _why(error):
    return shown(getattr(error, "strerror", None) or str(error) or type(error).__name__)


def _zip_problems(f, files, root, base):
    end = zipfile._EndRecData(f)
    if end is None:
        return ["not a zip archive (it has no end of central directory)"]
    if end[zipfile._ECD_ENTRIES_TOTAL] > package_files.MAX_ENTRIES or end[zipfile._ECD_SIZE] > MAX_ZIP_DIRECTORY:
        return [f"{end[zipfile._ECD_ENTRIES_TOTAL]} members in a central directory of {end[zipfile._ECD_SIZE]} "
                f"bytes, more than a package holds ({package_files.MAX_ENTRIES}, {MAX_ZIP_DIRECTORY >> 20} MiB)"]
    problems, names = [], set()
    with zipfile.ZipFile(f) as z:
        for info in z.infolist():
            n = info.filename
            if info.is_dir():
                continue
            if n in names:
                problems.append(f"{shown(n)} is in the archive twice")
                continue
            names.add(n)
            if n not in files:
                problems.append(f"{shown(n)} is not in the directory"
                                + (f" (the files belong at the root, not in {base}/)" if n.startswith(base + "/") else ""))
            elif info.file_size != files[n].size:
                problems.append(f"{n} differs from the directory's file ({info.file_size} bytes, not {files[n].size})")
            elif info.file_size > RATIO_FROM and info.file_size > MAX_RATIO * info.compress_size:
                problems.append(f"{n}: packed {info.file_size} bytes to {info.compress_size}, more than "
                                f"{MAX_RATIO} to 1 (a zip bomb?): not unpacked")
            else:
                problems += _member_problems(z, info, os.path.join(root, n))
    for n in sorted(files):
        if n not in names:
            problems.append(f"{n} is missing")
    return problems


def _member_problems(z, info, path):
    """Whether the member's bytes are the file's at path, both streamed."""
    try:
        with z.open(info) as a, regular_file.open_regular(path) as b:
            while True:
                x = a.read(regular_file.CHUNK)
                if x != b.read(len(x) or 1):
                    return [f"{info.filename} differs from the directory's file"]
                if not x:
                    return []
    except _ZIP_ERRORS as e:
        return [f"{shown(info.filename)}: cannot be unpacked: {_why(e)}"]
