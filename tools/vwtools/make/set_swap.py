"""Replacing a test set folder in one step.

The new set is built whole in a staging folder beside the destination
(PARENT/.NAME.make-tests.XXXX/new); then the two folders are exchanged by one
rename (renameat2 with RENAME_EXCHANGE), so that a reader of DIR sees either
the old set or the new one, never a new .in beside an old .ans.  Where the
file system cannot exchange, DIR is renamed aside and the new folder renamed
into its place: then DIR is missing for a moment, but never mixed.

Each staging folder holds a lock file that its make-tests keeps locked
(flock) while it runs.  A folder whose lock nobody holds was left by a
make-tests that was killed: the next make-tests on the same DIR removes it.
One whose lock is held belongs to a make-tests still running on DIR, and a
second one refuses to start.
"""
import ctypes
import errno
import fcntl
import os
import shutil
import tempfile

from .. import files
from ..cli import ToolError

LOCK = "lock"
NEW = "new"
# The staging folders of older make-tests, inside DIR itself.
OLD_STAGING = ".make-tests."

_RENAME_EXCHANGE = 2
_AT_FDCWD = -100


def _prefix(out):
    return "." + os.path.basename(out) + ".make-tests."


def _parent(out):
    return os.path.dirname(out) or "."


def _stale(folder):
    """True when no running make-tests holds folder's lock (or it has none)."""
    try:
        fd = os.open(os.path.join(folder, LOCK), os.O_RDWR)
    except OSError:
        return True
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except OSError:
        return False
    finally:
        os.close(fd)


def clean_stale(out, log):
    """Removes the staging folders of killed runs on out; fails when another
    make-tests is building out right now."""
    out = os.path.realpath(out)
    found = []
    parent, prefix = _parent(out), _prefix(out)
    if os.path.isdir(parent):
        found += [os.path.join(parent, d) for d in os.listdir(parent) if d.startswith(prefix)]
    if os.path.isdir(out):
        found += [os.path.join(out, d) for d in os.listdir(out) if d.startswith(OLD_STAGING)]
    for folder in sorted(found):
        if not os.path.isdir(folder) or os.path.islink(folder):
            continue
        if not _stale(folder):
            raise ToolError(f"another make-tests is building {out} now (its staging folder "
                            f"{folder} is in use)")
        shutil.rmtree(folder, ignore_errors=True)
        if os.path.exists(folder):
            raise ToolError(f"cannot remove the stale staging folder {folder}")
        log(f"removed {folder}, left by a make-tests that did not finish")


class Staging:
    """A locked staging folder beside out; .new is where the set is built.
    Leaving the with-block removes the folder (and the old set, once
    swapped out)."""

    def __init__(self, out):
        self.out = os.path.realpath(out)
        files.mkdirs(_parent(self.out))
        try:
            self.folder = tempfile.mkdtemp(prefix=_prefix(self.out), dir=_parent(self.out))
        except OSError as e:
            raise ToolError(f"cannot make a staging folder beside {out}: {e.strerror}")
        self.new = os.path.join(self.folder, NEW)
        try:
            self._lock = os.open(os.path.join(self.folder, LOCK), os.O_RDWR | os.O_CREAT, 0o600)
            fcntl.flock(self._lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            os.mkdir(self.new)
            os.chmod(self.new, os.stat(self.out).st_mode & 0o7777 if os.path.isdir(self.out)
                     else 0o777 & ~files.umask())
        except OSError as e:
            self.close()
            raise ToolError(f"cannot make a staging folder beside {out}: {e.strerror}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        if getattr(self, "_lock", None) is not None:
            os.close(self._lock)
            self._lock = None

    def keep(self, rels):
        """Links the files rels of the old set (the setter's own) into the new
        one, so that they stay in DIR after the swap."""
        for rel in rels:
            src, dst = os.path.join(self.out, rel), os.path.join(self.new, rel)
            files.mkdirs(os.path.dirname(dst))
            try:
                os.link(src, dst, follow_symlinks=False)
            except OSError:
                try:
                    shutil.copy2(src, dst, follow_symlinks=False)
                except OSError as e:
                    raise ToolError(f"cannot keep {src} in the new set: {e.strerror}")

    def swap(self):
        """Puts the new set in the place of out in one rename."""
        if not os.path.isdir(self.out):
            _rename(self.new, self.out)
            return
        if _exchange(self.new, self.out):
            return
        aside = os.path.join(self.folder, "old")
        _rename(self.out, aside)
        _rename(self.new, self.out)


def _rename(src, dst):
    try:
        os.rename(src, dst)
    except OSError as e:
        raise ToolError(f"cannot move {src} to {dst}: {e.strerror}")


def _exchange(a, b):
    """Exchanges two paths atomically; False where the system cannot."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        renameat2 = libc.renameat2
    except (OSError, AttributeError):
        return False
    renameat2.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_uint]
    if renameat2(_AT_FDCWD, os.fsencode(a), _AT_FDCWD, os.fsencode(b), _RENAME_EXCHANGE) == 0:
        return True
    err = ctypes.get_errno()
    if err in (errno.EINVAL, errno.ENOSYS, errno.EOPNOTSUPP):
        return False
    raise ToolError(f"cannot exchange {a} and {b}: {os.strerror(err)}")

