"""Judging outputs and solutions.

Reads test sets and problem packages; runs solutions through run-limited and
their outputs through check (or a package's output validator); writes verdict
tables and reports.  Uses the shared top-level modules and may use make.
"""
