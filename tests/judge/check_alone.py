#!/usr/bin/env python3
"""wall_reruns' gate: first runs go side by side, a rerun goes alone.

Four workers start a first run each; all four must be inside at once (a
barrier they meet in there), then go on running.  One worker's first run
and first rerun are stopped early: its reruns must find no other run
inside, however the threads are scheduled, and it must end on its second
rerun.  A run stopped early every time ends after RERUNS reruns, still
stopped.  No figure of time is compared: a loaded machine only changes
the order of the runs.

usage: check_alone.py BIN_DIR   (BIN_DIR holds vwtools)"""

import sys
import threading
import time

sys.path.insert(0, sys.argv[1])
from vwtools import wall_reruns  # noqa: E402

WORKERS, LATER_RUNS = 4, 20
failures = []
lock = threading.Lock()
inside = [0]
together = threading.Barrier(WORKERS, timeout=120)


def enter():
    with lock:
        inside[0] += 1
        return inside[0]


def leave():
    with lock:
        inside[0] -= 1


def worker(number, gate, got):
    tries = [0]

    def once():
        tries[0] += 1
        seen = enter()
        try:
            if tries[0] == 1:
                together.wait()  # every first run is inside at once
            elif number == 0 and tries[0] <= 3 and seen != 1:
                failures.append(f"a rerun went with {seen - 1} other run(s)")
            time.sleep(0.001)  # lets the other threads run meanwhile
        finally:
            leave()
        return tries[0]

    stopped = (lambda n: n < 3) if number == 0 else (lambda n: False)
    got[number] = wall_reruns.run(once, stopped, gate)
    for _ in range(LATER_RUNS):
        wall_reruns.run(once, lambda n: False, gate)


def main():
    gate, got = wall_reruns.Gate(), {}
    threads = [threading.Thread(target=worker, args=(i, gate, got)) for i in range(WORKERS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(300)
        if t.is_alive():
            print("FAIL: a worker is still waiting after 300 s")
            return 1
    if got.get(0) != (3, 2):
        failures.append(f"the run stopped early twice: (last try, reruns) {got.get(0)}, want (3, 2)")
    if any(got.get(i) != (1, 0) for i in range(1, WORKERS)):
        failures.append(f"runs never stopped early were rerun: {got}")
    if wall_reruns.run(lambda: "stopped", lambda r: True, gate) != ("stopped", wall_reruns.RERUNS):
        failures.append("a run stopped every time is not rerun RERUNS times")
    for f in failures:
        print(f"FAIL: {f}")
    if not failures:
        print("first runs go together, reruns alone")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
