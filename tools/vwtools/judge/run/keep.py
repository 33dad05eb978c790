"""judge's --keep folder: used by one judge at a time (an exclusive lock on
DIR/.judge-lock, taken before any run and held to the end) and laid out by
solution, DIR/SOLUTION/TEST, each solution's folder made anew, mode 0700.
DIR must be the caller's own and writable by nobody else (a folder such as
/tmp itself is refused): no other user can plant a file or a link in it,
nor read a run's output there."""

import fcntl
import os
import shutil
import stat

LOCK = ".judge-lock"


class Refused(Exception):
    """DIR cannot be used."""


class Busy(Refused):
    pass


def hold(folder):
    """Makes folder if need be (mode 0700) and locks it; returns the open
    lock file, which holds the lock until it is closed.  Raises Busy when
    another judge holds it, Refused when it is not the caller's alone,
    OSError when it cannot be made."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    st = os.lstat(folder)
    if not stat.S_ISDIR(st.st_mode) or st.st_uid != os.getuid() or st.st_mode & 0o022:
        raise Refused(f"--keep {folder}: not a folder of the caller's own that nobody else may write to")
    fd = os.open(os.path.join(folder, LOCK), os.O_WRONLY | os.O_CREAT | os.O_APPEND | os.O_NOFOLLOW, 0o600)
    f = os.fdopen(fd, "a")
    try:
        fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        f.close()
        raise Busy(f"--keep {folder}: another judge is using it") from None
    return f


def fresh(folder, label):
    """The folder of one solution's runs, emptied, mode 0700."""
    path = os.path.join(folder, label)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path, mode=0o700)
    os.chmod(path, 0o700)
    return path
