"""Every program judge starts (run-limited, which runs the solutions, the
compiler and a package's build scripts and validators; check): in a
session of its own, waited for at most a given time, and killed with its
whole process group when that time runs out or when judge is stopped
(stop_all, from judge's SIGINT and SIGTERM handlers).  Once stopped,
nothing new starts: start() raises Stopped."""

import os
import signal
import subprocess
import threading

_lock = threading.Lock()
_live = set()
_stopped = []


class Stopped(Exception):
    """judge was told to stop; the run did not happen."""


class TimedOut(Exception):
    pass


def _kill(p):
    try:
        os.killpg(p.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def start(argv, **popen):
    """Popen(argv) in a new session, registered until wait() has reaped it."""
    with _lock:
        if _stopped:
            raise Stopped()
        p = subprocess.Popen(argv, start_new_session=True, **popen)
        _live.add(p)
    return p


def wait(p, timeout):
    """Waits for p at most timeout seconds (None: no bound); on timeout kills
    its process group and raises TimedOut.  Returns its exit status."""
    try:
        return p.wait(timeout)
    except subprocess.TimeoutExpired:
        _kill(p)
        p.wait()
        raise TimedOut() from None
    finally:
        _kill(p)  # whatever it left in its group ends with it
        with _lock:
            _live.discard(p)
        if _stopped:
            raise Stopped()


def run(argv, timeout, input_path=None, **popen):
    """Runs argv to its end, standard output and error captured, standard
    input from input_path (or nothing); returns (status, out, err).  Raises
    TimedOut after timeout seconds."""
    stdin = open(input_path, "rb") if input_path else subprocess.DEVNULL
    try:
        p = start(argv, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **popen)
        try:
            out, err = p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            _kill(p)
            p.communicate()
            raise TimedOut() from None
        finally:
            wait(p, None)
        return p.returncode, out, err
    finally:
        if input_path:
            stdin.close()


def stopping():
    return bool(_stopped)


def stop_all():
    """Kills every program started here that is still running and refuses
    new ones."""
    with _lock:
        _stopped.append(True)
        live = list(_live)
    for p in live:
        _kill(p)
