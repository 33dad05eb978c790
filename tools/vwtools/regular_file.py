"""A file of a package that may come from anyone, opened only when it is a
regular file: never through a symbolic link (O_NOFOLLOW), never a FIFO, a
device or a socket, and never waiting on the open (O_NONBLOCK; lstat first,
so that a device is not even opened, and fstat after, so that a file swapped
in between is refused too).  Reading is bounded: read() takes at most a
given number of bytes, chunks() streams the file in CHUNK pieces.  Costs an
lstat and an fstat beside the open; verified by tests/package/check_hostile_packages.py.
"""

import os
import stat

CHUNK = 1 << 16


class NotRegular(OSError):
    """A path that is not a regular file, or cannot be opened as one; str()
    says which."""


def kind(mode):
    """What a file of this mode is, in words."""
    for test, what in ((stat.S_ISLNK, "a symbolic link"), (stat.S_ISFIFO, "a FIFO"), (stat.S_ISCHR, "a device"),
                       (stat.S_ISBLK, "a device"), (stat.S_ISSOCK, "a socket"), (stat.S_ISDIR, "a folder"),
                       (stat.S_ISREG, "a file")):
        if test(mode):
            return what
    return "not a file"


def open_regular(path):
    """The regular file at path opened for reading (binary), or NotRegular."""
    try:
        before = os.lstat(path)
        if not stat.S_ISREG(before.st_mode):
            raise NotRegular(f"{kind(before.st_mode)}, not a regular file")
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
    except NotRegular:
        raise
    except OSError as e:
        raise NotRegular(e.strerror) from None
    after = os.fstat(fd)
    if not stat.S_ISREG(after.st_mode) or (after.st_dev, after.st_ino) != (before.st_dev, before.st_ino):
        os.close(fd)
        raise NotRegular("changed while it was opened")
    os.set_blocking(fd, True)
    return os.fdopen(fd, "rb")


def read(path, limit):
    """At most limit + 1 bytes of the regular file at path (one more than
    limit says that it is larger)."""
    with open_regular(path) as f:
        return f.read(limit + 1)


def chunks(path):
    """The regular file at path, CHUNK bytes at a time."""
    with open_regular(path) as f:
        while True:
            data = f.read(CHUNK)
            if not data:
                return
            yield data
