"""Test fixture: a tiny tmpfs, filled up to a given number of free bytes.

Mounting needs root (as on the build machines); without it the tests that
need a full file system exit with SKIP (77) and say why.
"""
import contextlib
import os
import subprocess
import sys
import tempfile

SKIP = 77


@contextlib.contextmanager
def full_fs(free, size="64k"):
    """Yields a folder on a file system with about `free` bytes left."""
    d = tempfile.mkdtemp(prefix="fullfs.")
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", d],
                       capture_output=True, text=True)
    if r.returncode != 0:
        os.rmdir(d)
        print(f"SKIP: cannot mount a small tmpfs (needs root): {r.stderr.strip()}")
        sys.exit(SKIP)
    try:
        fd = os.open(os.path.join(d, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while True:
                os.write(fd, b"\0" * 4096)
        except OSError:
            pass
        os.close(fd)
        if free:
            # Give back whole blocks until about `free` bytes are left.
            used = os.path.getsize(os.path.join(d, "filler"))
            os.truncate(os.path.join(d, "filler"), max(0, used - free))
        yield d
    finally:
        subprocess.run(["umount", "-l", d])
        os.rmdir(d)
