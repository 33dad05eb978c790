"""Running a solution and judging one output.

The box's callers (box_run, compile, bounded waits, the stop on a signal),
one run judged against its limits and the checker (judging), what a run
shows of a solution's text (shown_text), the folder of kept outputs (keep)
and the tables and reports of verdicts (report, text_table).  Uses only the
shared top-level modules; every other wing of judge builds on this one.
"""
