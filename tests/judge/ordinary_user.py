"""Runs a test again as an ordinary user, for the tests of judge that must
hold for a caller who is not root.  As root it makes what that needs: a
system user of the tests' own (TEST_USER, made with useradd if the machine
has none; the first user with a uid from 1000 where useradd cannot) and a
copy of the folders the test reads (the build's bin/, the test's own
folder) under a fresh folder of /tmp that every user may read, so that the
run never depends on whether the clone is reachable from an ordinary
account.  It skips (exit 77) only where no such user can be had, or the
copy cannot be run by it (a /tmp mounted noexec), saying why."""

import os
import pwd
import shutil
import subprocess
import tempfile

SKIPPED = 77


def boxed(bin_dir):
    """Whether run-limited can box a run here (an ordinary user where the
    machine gives no user namespaces cannot: a chroot, for one)."""
    with tempfile.TemporaryDirectory() as d:
        result = os.path.join(d, "result")
        subprocess.run([os.path.join(bin_dir, "run-limited"), "--cpu", "1", result, "/bin/true"],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return open(result).read().split()[-1:] == ["yes"]
        except OSError:
            return False
TEST_USER = "vwtools-judge-test"


def _user():
    """(the pwd entry to run as, None) or (None, why not)."""
    try:
        return pwd.getpwnam(TEST_USER), None
    except KeyError:
        pass
    r = subprocess.run(["useradd", "--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent",
                        "--shell", "/usr/sbin/nologin", TEST_USER], capture_output=True, text=True)
    try:
        # Made here, or by a test that ran beside this one.
        return pwd.getpwnam(TEST_USER), None
    except KeyError:
        pass
    user = next((u for u in pwd.getpwall() if 1000 <= u.pw_uid < 60000), None)
    if user is None:
        why = r.stderr.strip() or f"useradd exit {r.returncode}"
        return None, f"cannot make the user {TEST_USER} ({why}) and the machine has no ordinary user to run as"
    return user, None


def _copy(folder, into):
    """A copy of folder below into that every user may read and run."""
    to = os.path.join(into, f"{len(os.listdir(into))}-{os.path.basename(folder.rstrip('/'))}")
    shutil.copytree(folder, to, ignore=shutil.ignore_patterns("__pycache__"))
    for d, dirs, files in os.walk(to):
        os.chmod(d, 0o755)
        for f in files:
            p = os.path.join(d, f)
            os.chmod(p, 0o755 if os.access(p, os.X_OK) else 0o644)
    return to


def rerun(script, args, folders, executables=()):
    """Runs `python3 script ARGS` as the test's ordinary user, script and
    every argument below one of `folders` replaced by its copy (and the
    `executables` that must run there, checked); returns its exit status
    (SKIPPED, saying why, where it cannot)."""
    user, why = _user()
    if user is None:
        print(f"SKIPPED: {why}")
        return SKIPPED
    top = tempfile.mkdtemp(prefix="judge-as-user-", dir="/tmp")
    try:
        os.chmod(top, 0o755)
        copies = {os.path.abspath(f): _copy(os.path.abspath(f), top) for f in folders}

        def moved(p):
            for f, c in copies.items():
                if p == f or p.startswith(f + "/"):
                    return c + p[len(f):]
            return p

        prefix = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", "--reset-env"]
        # The sanitizers' options pass (a sanitizer build's tests set them).
        prefix += ["env"] + [f"{k}={v}" for k, v in os.environ.items() if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS")]
        copied_script = moved(os.path.abspath(script))
        needed = [moved(os.path.abspath(e)) for e in executables]
        check = 'test -r "$1" && shift && for e; do test -x "$e" || exit 1; done && python3 -c ""'
        if subprocess.run(prefix + ["sh", "-c", check, "sh", copied_script] + needed).returncode:
            print(f"SKIPPED: {user.pw_name} cannot run the copy of the tests in {top}")
            return SKIPPED
        return subprocess.run(prefix + ["python3", copied_script] + [moved(a) for a in args]).returncode
    finally:
        shutil.rmtree(top, ignore_errors=True)
