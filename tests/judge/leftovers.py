"""Processes a judged program or script left behind, for the tests of judge:
found by a marker in their command line, killed and reported."""

import os
import signal
import time


def left_running(marker):
    """The pids of processes whose command line holds marker (bytes or
    str), each killed; after a short pause for the ones ending anyway."""
    marker = marker.encode() if isinstance(marker, str) else marker
    time.sleep(0.2)
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if marker in open(f"/proc/{pid}/cmdline", "rb").read():
                os.kill(int(pid), signal.SIGKILL)
                found.append(pid)
        except OSError:
            pass
    return found
