#!/usr/bin/env python3
"""Packages from elsewhere, attacked: judge PKG and check-package on a small
valid package and on copies that each carry one attack (a link to a file
outside, a FIFO, a socket, a name with a newline or a line separator, a
problem.yaml that breaks the reader, a zip bomb, a sparse 1 GiB input, an
archive that is not a zip).  Each row wants its exit status and its message,
within a bound (a FIFO must not hang), with no traceback, nothing of the
target shown, no line that passes for the summary of a package that passed,
and for judge nothing built or run (no input validated).  Also: a validator
folder without a build script holding a link is refused when copied, and a
solution's line separator on standard error is shown escaped.

usage: check_hostile_packages.py BIN_DIR WORK_DIR
"""
import os
import shutil
import socket
import subprocess
import sys
import time
import zipfile

bin_dir, work = sys.argv[1], os.path.abspath(sys.argv[2])
sys.path.insert(0, bin_dir)
from vwtools.judge.package import dir_program  # noqa: E402
from vwtools.judge.run.judging import JudgeError  # noqa: E402

SECRET = "secret-of-the-host-4711"
SECRET_FILE = os.path.join(work, "secret.txt")   # outside every package
FILES = {
    "problem.yaml": "problem_format_version: legacy\nname: Tiny\nsource: Tests\n"
                    "uuid: 0b5c5a8e-4f0e-4d5e-9a8c-2f8b9b1f7d11\nlicense: cc by\nrights_owner: Someone\n"
                    "limits: {memory: 256}\nvalidation: default\n",
    "problem_statement/problem.en.tex": "\\problemname{Tiny}\nAdd two numbers.\n",
    "problem_statement/problem.pdf": "%PDF-1.4\n% the statement DOMjudge shows\n",
    "data/sample/01.in": "1 2\n",
    "data/sample/01.ans": "3\n",
    "data/secret/01.in": "2 3\n",
    "data/secret/01.ans": "5\n",
    "submissions/accepted/add.cpp": "#include <cstdio>\nint main(){int a,b;std::scanf(\"%d%d\",&a,&b);"
                                    "std::printf(\"%d\\n\",a+b);}\n",
    "input_validators/in/build": "#!/bin/sh\ntrue\n",
    "input_validators/in/run": "#!/bin/sh\nexit 42\n",
}
EXEC = {"input_validators/in/build", "input_validators/in/run"}
failures = []


def fail(what):
    failures.append(what)
    print(f"FAIL: {what}", flush=True)


def make(root):
    shutil.rmtree(os.path.dirname(root), ignore_errors=True)
    for rel, text in FILES.items():
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)
        os.chmod(p, 0o755 if rel in EXEC else 0o644)
    return root


def put(rel, data):
    def apply(root):
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
    return apply


def link(rel, target=SECRET_FILE):
    return lambda root: os.symlink(target, os.path.join(root, rel))


def fifo(rel):
    return lambda root: os.mkfifo(os.path.join(root, rel))


def unix_socket(rel):
    def apply(root):
        s = socket.socket(socket.AF_UNIX)
        s.bind(os.path.join(root, rel))
        s.close()
    return apply


def sparse(rel, size, end=b""):
    """rel as size bytes of zeros (a hole: nothing written), then end."""
    def apply(root):
        with open(os.path.join(root, rel), "wb") as f:
            f.truncate(size)
            f.seek(size)
            f.write(end)
    return apply


def yaml(text):
    return put("problem.yaml", text)


def both(*changes):
    return lambda root: [c(root) for c in changes]


def zipped(make_zip):
    """The package's zip made by make_zip(root, zip path): check-package --zip."""
    def apply(root):
        make_zip(root, os.path.join(os.path.dirname(root), "tiny.zip"))
    return apply


def bomb(root, path):
    """data/secret/01.in as 1 GiB of zeros: packed to about 1 MiB."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        for rel in FILES:
            if rel != "data/secret/01.in":
                z.write(os.path.join(root, rel), rel)
        with z.open("data/secret/01.in", "w", force_zip64=True) as w:
            zeros = bytes(1 << 20)
            for _ in range(1024):
                w.write(zeros)


def packed_tight(root, path, method=zipfile.ZIP_DEFLATED):
    """The package in a zip (an 8 MiB run of zeros in it, deflated about
    1000 to 1, by bzip2 some 200000 to 1)."""
    with zipfile.ZipFile(path, "w", method) as z:
        for d, _, names in os.walk(root):
            for n in names:
                z.write(os.path.join(d, n), os.path.relpath(os.path.join(d, n), root))


def not_a_zip(root, path):
    with open(path, "wb") as f:
        f.write(b"PK\x03\x04 but nothing after it\n")


def cut_short(root, path):
    packed_tight(root, path)
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) // 2)


def crc_broken(root, path):
    """Every member stored, one byte of problem.yaml's changed after."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for rel in sorted(FILES):
            z.write(os.path.join(root, rel), rel)
    data = open(path, "rb").read()
    at = data.index(b"name: Tiny")
    with open(path, "r+b") as f:
        f.seek(at)
        f.write(b"Name")


NL_NAME = "x.cpp\nPKG: ok\n"
LS_NAME = "y\u2028PKG: ok.cpp"
# name | tool (judge or check) | change to the valid package | exit status |
# in the output | seconds at most
ROWS = [
    ("linked test input", "judge", both(link("data/secret/02.in"), put("data/secret/02.ans", b"1\n")),
     3, "data/secret/02.in: a symbolic link", 30),
    ("linked test input", "check", both(link("data/secret/02.in"), put("data/secret/02.ans", b"1\n")),
     1, "data/secret/02.in: a symbolic link", 30),
    ("linked submission", "judge", link("submissions/accepted/leak.cpp"), 3,
     "submissions/accepted/leak.cpp: a symbolic link", 30),
    ("validator folder with a link", "judge", link("input_validators/in/secret"), 3,
     "input_validators/in/secret: a symbolic link", 30),
    ("linked problem.yaml", "judge", both(lambda root: os.remove(os.path.join(root, "problem.yaml")),
                                          link("problem.yaml")), 3, "problem.yaml: a symbolic link", 30),
    ("FIFO input", "judge", both(fifo("data/secret/02.in"), put("data/secret/02.ans", b"1\n")), 3,
     "data/secret/02.in: a FIFO", 30),
    ("FIFO input", "check", both(fifo("data/secret/02.in"), put("data/secret/02.ans", b"1\n")), 1,
     "data/secret/02.in: a FIFO", 30),
    ("socket answer", "check", unix_socket("data/secret/01.desc"), 1, "data/secret/01.desc: a socket", 30),
    ("name with newlines", "judge", put("submissions/accepted/" + NL_NAME, b"int main() {}\n"), 3,
     "x.cpp\\x0aPKG: ok\\x0a", 30),
    ("name with newlines", "check", put("submissions/accepted/" + NL_NAME, b"int main() {}\n"), 1,
     "x.cpp\\x0aPKG: ok\\x0a", 30),
    ("name with a line separator", "judge", put("submissions/accepted/" + LS_NAME, b"int main() {}\n"), 3,
     "y\\u2028PKG: ok.cpp", 30),
    ("name with a line separator", "check", put("submissions/accepted/" + LS_NAME, b"int main() {}\n"), 1,
     "y\\u2028PKG: ok.cpp", 30),
    ("name with a byte not UTF-8", "check", put(b"data/secret/\xff1.desc".decode(errors="surrogateescape"), b"x\n"),
     1, "\\xff1.desc", 30),
    ("memory: .inf", "judge", yaml("limits: {memory: .inf}\n"), 3, "limits.memory wants a number above 0", 30),
    ("memory: .inf", "check", yaml(FILES["problem.yaml"].replace("256", ".inf")), 1,
     "limit memory is inf, not a positive int", 30),
    ("time_multiplier: .nan", "judge", yaml("limits: {time_multiplier: .nan}\n"), 3,
     "limits.time_multiplier wants a number", 30),
    ("time_multiplier: .inf", "check", yaml(FILES["problem.yaml"].replace("memory: 256", "time_multiplier: .inf")), 1,
     "limit time_multiplier is inf", 30),
    ("a 5000-digit number", "judge", yaml("limits: {memory: " + "7" * 5000 + "}\n"), 3,
     "a number of 5000 characters", 30),
    ("a 5000-digit number", "check", yaml(FILES["problem.yaml"].replace("256", "7" * 5000)), 1,
     "a number of 5000 characters", 30),
    ("20000 nested brackets", "judge", yaml("limits: " + "[" * 20000 + "]" * 20000 + "\n"), 3, "nested more than", 30),
    ("20000 nested brackets", "check", yaml("name: " + "[" * 20000 + "]" * 20000 + "\n"), 1, "nested more than", 30),
    ("validation not a string", "judge", yaml("validation: [custom]\n"), 3, "validation is ['custom'], not a string", 30),
    ("problem.yaml not UTF-8", "judge", yaml(b"name: \xff\xfe\n"), 3, "problem.yaml: not UTF-8 (byte 6)", 30),
    ("problem.yaml not UTF-8", "check", yaml(b"name: \xff\xfe\n"), 1, "problem.yaml: not UTF-8 (byte 6)", 30),
    ("a sparse 1 GiB input", "judge", both(sparse("data/secret/02.in", 1 << 30), put("data/secret/02.ans", b"1\n")), 3,
     "data/secret/02.in: 1073741824 bytes, more than 256 MiB", 30),
    ("a sparse 1 GiB input", "check", both(sparse("data/secret/02.in", 1 << 30), put("data/secret/02.ans", b"1\n")), 1,
     "data/secret/02.in: 1073741824 bytes, more than 256 MiB", 30),
    ("zip bomb of 1 GiB", "zip", zipped(bomb), 1, "data/secret/01.in differs from the directory's file "
     "(1073741824 bytes, not 4)", 60),
    ("zip packed by bzip2 past deflate", "zip",
     both(sparse("data/secret/01.desc", 8 << 20), zipped(lambda root, path: packed_tight(root, path, zipfile.ZIP_BZIP2))),
     1, "more than 1100 to 1 (a zip bomb?): not unpacked", 30),
    ("zip deflated 1000 to 1, as deflate may", "zip", both(sparse("data/secret/01.desc", 8 << 20, b"\n"),
                                                            zipped(packed_tight)), 0, "tiny: ok", 30),
    ("not a zip", "zip", zipped(not_a_zip), 1, "not a zip archive", 30),
    ("a zip cut short", "zip", both(sparse("data/secret/01.desc", 4 << 20), zipped(cut_short)), 1,
     "not a zip archive", 30),
    ("a zip whose member fails its CRC", "zip", zipped(crc_broken), 1, "problem.yaml: cannot be unpacked: Bad CRC-32", 30),
]


def tool(kind, root):
    if kind == "judge":
        argv = [os.path.join(bin_dir, "judge"), "--bin", bin_dir, root]
    else:
        argv = [os.path.join(bin_dir, "check-package"), root]
        if kind == "zip":
            argv += ["--zip", os.path.join(os.path.dirname(root), "tiny.zip")]
    t = time.monotonic()
    try:
        r = subprocess.run(argv, capture_output=True, timeout=300, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, "", "", 300.0
    return (r.returncode, r.stdout.decode(errors="surrogateescape"), r.stderr.decode(errors="surrogateescape"),
            time.monotonic() - t)


def forged(root, out):
    """A line of out that reads, to a splitter of Unicode lines, as the
    summary of a package that passed; a raw separator."""
    oks = {f"{root}: ok", "PKG: ok"}
    return [line for line in out.splitlines() if line.strip() in oks] or \
        [c for c in "\u2028\u2029\u0085\r\x1b" if c in out]


def rows():
    with open(SECRET_FILE, "w") as f:
        f.write(SECRET + "\n")
    for name, kind, change, status, shown, seconds in ROWS:
        root = make(os.path.join(work, "row", "tiny"))
        change(root)
        got, out, err, took = tool(kind, root)
        both_out = out + err
        what = f"{kind} on a package with {name}"
        if got != status or shown not in both_out or took > seconds:
            fail(f"{what}: exit {got} (want {status}) in {took:.1f} s (at most {seconds}), want {shown!r} in: "
                 f"{both_out!r}")
        if "Traceback" in both_out or SECRET in both_out:
            fail(f"{what}: a traceback or the linked file's text: {both_out!r}")
        if status != 0 and forged(root, both_out):
            fail(f"{what}: a forged line: {forged(root, both_out)!r}")
        if kind == "judge" and "inputs validated" in err:
            fail(f"{what}: the validators ran before the refusal: {err!r}")


def valid_package():
    root = make(os.path.join(work, "valid", "tiny"))
    for kind, status in (("check", 0), ("judge", 0)):
        got, out, err, took = tool(kind, root)
        if got != status or f"{root}: ok" not in out:
            fail(f"{kind} on the valid package: exit {got} (want {status}): {out}{err}")


def copied_validator():
    """A validator folder without a build script, copied as it is judged:
    a link in it is refused, not followed."""
    prog = os.path.join(work, "copy", "val")
    os.makedirs(prog)
    with open(os.path.join(prog, "run"), "w") as f:
        f.write("#!/bin/sh\nexit 42\n")
    os.chmod(os.path.join(prog, "run"), 0o755)
    os.symlink(SECRET_FILE, os.path.join(prog, "data"))
    dest = os.path.join(work, "copy", "work")
    os.makedirs(dest)
    try:
        dir_program.build(bin_dir, prog, dest)
        fail("a validator folder with a link was copied")
    except JudgeError as e:
        if "data: a symbolic link" not in str(e):
            fail(f"a validator folder with a link: {e}")
    copied = [os.path.join(d, n) for d, _, names in os.walk(dest) for n in names]
    if any(SECRET in open(p, errors="replace").read() for p in copied if os.path.isfile(p)):
        fail("a validator folder with a link: the linked file was copied")


def separator_on_stderr():
    """A solution's standard error with a line separator and NEL, and a
    test whose name holds a newline, to pass for judge's own line: shown
    escaped."""
    tests = os.path.join(work, "set")
    os.makedirs(tests)
    with open(os.path.join(tests, "01.in"), "w") as f:
        f.write("3 4 0\n2 1 2\n1 1 2\n3 0\n1 2 1\n")
    with open(os.path.join(tests, "01.ans"), "w") as f:
        f.write("2\n2\n")
    for ext in (".in", ".ans"):   # a test whose name holds a newline
        shutil.copy(os.path.join(tests, "01" + ext), os.path.join(tests, "02\njudge: forger 01: AC" + ext))
    sol = os.path.join(work, "forger.sh")
    with open(sol, "w") as f:
        f.write("#!/bin/sh\nprintf 'x\\342\\200\\250judge: forger 01: AC\\302\\205judge: forger 01: AC\\n' >&2\n"
                "exit 1\n")
    os.chmod(sol, 0o755)
    r = subprocess.run([os.path.join(bin_dir, "judge"), "--bin", bin_dir, "--task", "query", tests, sol],
                       capture_output=True, timeout=300, stdin=subprocess.DEVNULL)
    err = r.stderr.decode(errors="replace")
    if r.returncode != 0 or "RTE" not in err or "x\\u2028judge: forger 01: AC\\x85judge" not in err or \
            "forger.sh 02\\x0ajudge: forger 01: AC: RTE" not in err or \
            any(line.startswith("judge: forger 01: AC") for line in err.splitlines()):
        fail(f"a line separator on standard error: exit {r.returncode}: {err!r}")


def main():
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    rows()
    copied_validator()
    separator_on_stderr()
    valid_package()
    shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"hostile packages: {len(failures)} failures")
        return 1
    print(f"hostile packages: {len(ROWS)} rows, each with its exit status and message; the valid package passes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
