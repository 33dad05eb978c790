"""Shared code of the package's Python tools (stress, make-tests, judge, ...).

Every Python tool is one executable file in tools/ without an extension; it
imports this package from the folder it sits in (the build copies both into
bin/), so a tool runs the same from the source tree and from bin/.
"""
