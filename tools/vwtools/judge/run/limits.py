"""The time and memory limits stated for the two tasks.

The one place they are written down: judge takes its defaults from here and
the problem packages state them.  How they were chosen (the references'
measurements and the margin) is in the README, section "Stated limits".
"""

from dataclasses import dataclass


@dataclass(frozen=True)
class Limits:
    time_s: float      # processor time per test, seconds
    memory_mib: int    # peak resident memory per test, MiB


# The query task (treap_walk, treap_walk_pruned, sets_walk, block_sweep).
QUERY = Limits(time_s=8.0, memory_mib=256)
# The split task (shuffle_split), whose search gives up after 1.8 s of
# processor time by design.
SPLIT = Limits(time_s=3.0, memory_mib=256)

BY_TASK = {"query": QUERY, "split": SPLIT}
