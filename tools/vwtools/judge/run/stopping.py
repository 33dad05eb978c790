"""SIGINT and SIGTERM for the tools that run programs (judge, mutants):
either signal ends every run at once (bounded.stop_all), then the tool
leaves through its usual way out, its temporary folders removed, and exits
128 + the signal with one line that says so.  Verified by
tests/judge/check_hostile.py and tests/mutants (a tool stopped mid-run)."""

import signal
import sys

from . import bounded


class Interrupted(Exception):
    def __init__(self, signum):
        super().__init__(signum)
        self.signum = signum


def _on_signal(signum, frame):
    if not bounded.stopping():
        bounded.stop_all()
        raise Interrupted(signum)


def run_stoppable(prog, main, *args):
    """main(*args), or 128 + the signal once SIGINT or SIGTERM ended it."""
    signal.signal(signal.SIGINT, _on_signal)
    signal.signal(signal.SIGTERM, _on_signal)
    try:
        return main(*args)
    except (Interrupted, bounded.Stopped) as e:
        signum = getattr(e, "signum", signal.SIGINT)
        print(f"{prog}: stopped by {signal.Signals(signum).name}; every run ended", file=sys.stderr)
        return 128 + signum
