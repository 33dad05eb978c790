"""judge's --keep folder: used by one judge at a time (an exclusive lock on
DIR/.judge-lock, taken before any run and held to the end) and laid out by
solution, DIR/SOLUTION/TEST, each solution's folder made anew."""

import fcntl
import os
import shutil

LOCK = ".judge-lock"


class Busy(Exception):
    pass


def hold(folder):
    """Makes folder if need be and locks it; returns the open lock file,
    which holds the lock until it is closed.  Raises Busy when another
    judge holds it, OSError when it cannot be made."""
    os.makedirs(folder, exist_ok=True)
    f = open(os.path.join(folder, LOCK), "a")
    try:
        fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        f.close()
        raise Busy(f"--keep {folder}: another judge is using it") from None
    return f


def fresh(folder, label):
    """The folder of one solution's runs, emptied."""
    path = os.path.join(folder, label)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path
