"""The limits stated for the two tasks (processor seconds, MiB).

Provisional figures, from runs of the references on the full-size families:
the slowest reference on the hardest query test (sets_walk on rejoin) takes
3.2 s, every other one under 2.6 s; shuffle_split gives up at 1.8 s.
"""

QUERY = {"time": 4.0, "memory": 1024}
SPLIT = {"time": 3.0, "memory": 1024}
