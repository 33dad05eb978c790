"""Checked writes: a file is either written whole or the tool stops naming it.

write() flushes and syncs before it returns, so that a full disk shows up as
an error on the file being written, not later as a short file.  replace()
writes beside the target and renames over it, so that a reader never sees a
half-written file and a failed write leaves the old one in place.
"""
import os
import tempfile

from .cli import ToolError


def write(path, data, shown=None):
    """Writes bytes to path; shown is the name to report (default path)."""
    try:
        with open(path, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
    except OSError as e:
        raise ToolError(f"cannot write {shown or path}: {e.strerror}")


def replace(path, data):
    """Writes bytes to path atomically (a temporary file and a rename)."""
    folder = os.path.dirname(os.path.abspath(path))
    try:
        fd, tmp = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".")
    except OSError as e:
        raise ToolError(f"cannot write {path}: {e.strerror}")
    try:
        with os.fdopen(fd, "wb") as f:
            os.fchmod(fd, 0o666 & ~umask())
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, path)
    except OSError as e:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise ToolError(f"cannot write {path}: {e.strerror}")


def umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def check_dir_writable(folder, what):
    """Fails (as a usage error) unless folder exists and takes a new file."""
    if not os.path.isdir(folder):
        raise ToolError(f"{what}: no folder {folder}", 2)
    try:
        fd, tmp = tempfile.mkstemp(dir=folder, prefix=".write-check.")
        os.close(fd)
        os.unlink(tmp)
    except OSError as e:
        raise ToolError(f"{what}: cannot write in {folder}: {e.strerror}", 2)


def mkdirs(path):
    try:
        os.makedirs(path, exist_ok=True)
    except OSError as e:
        raise ToolError(f"cannot make {path}: {e.strerror}")
