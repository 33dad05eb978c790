"""A run with its processor time: one program, its input and outputs in
memory (as proc.run), the user and system time it used as the kernel counts
them for that one child, and an optional cap on that time.

Processor time, unlike the clock on the wall, hardly grows when the machine
is loaded, so two programs timed this way on one input can be compared.
The cap is the kernel's processor-time limit (whole seconds, one more than
the cap), set as the run starts; a run over it is stopped by the kernel and marked over_cap, as is
one that ended but used more than the cap.  Costs: two threads per run for
the pipes.  Verified by tests/make (stress --full finds a solution too slow
by a wide factor and passes the references).
"""
import math
import os
import resource
import subprocess
import threading

from ..cli import ToolError
from ..proc import Result


class TimedResult(Result):
    """A Result with cpu (seconds of processor time) and over_cap."""

    def __init__(self, status, out, err, cpu, over_cap, hung=False):
        super().__init__(status, out, err, hung)
        self.cpu, self.over_cap = cpu, over_cap


def run_timed(argv, data=b"", cap=None, timeout=None):
    """Runs argv on data; cap is the processor seconds it may use (None: no
    cap), timeout the seconds on the wall after which it is stopped as hung."""
    try:
        p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    except OSError as e:
        raise ToolError(f"cannot run {argv[0]}: {e.strerror}")
    if cap is not None:
        # Set from outside (no code runs in the child before exec, which
        # threads make unsafe); the child has not read its input yet.
        soft = math.ceil(cap) + 1
        try:
            resource.prlimit(p.pid, resource.RLIMIT_CPU, (soft, soft + 1))
        except OSError as e:
            p.kill()
            p.wait()
            raise ToolError(f"cannot cap the processor time of {argv[0]}: {e.strerror}")
    got = {}

    def feed():
        try:
            p.stdin.write(data)
        except (BrokenPipeError, OSError):
            pass
        finally:
            try:
                p.stdin.close()
            except OSError:
                pass

    def drain(name, stream):
        got[name] = stream.read()

    threads = [threading.Thread(target=feed), threading.Thread(target=drain, args=("out", p.stdout)),
               threading.Thread(target=drain, args=("err", p.stderr))]
    for t in threads:
        t.start()
    hung = False
    timer = None
    if timeout:
        def stop():
            nonlocal hung
            hung = True
            try:
                p.kill()
            except OSError:
                pass
        timer = threading.Timer(timeout, stop)
        timer.start()
    _, status, usage = os.wait4(p.pid, 0)
    if timer:
        timer.cancel()
    p.returncode = os.waitstatus_to_exitcode(status)
    for t in threads:
        t.join()
    cpu = usage.ru_utime + usage.ru_stime
    over = cap is not None and cpu > cap
    return TimedResult(p.returncode, got.get("out", b""), got.get("err", b""), cpu, over, hung and not over)
