"""Judging outputs and solutions.

Three wings, each a folder, imported one way (run <- package, run <- mutants):
  run/      running solutions in the box and judging one output
  package/  reading test folders and problem packages
  mutants/  mutation testing
The commands sit on top, one module each (cmd_judge, cmd_make_wrong,
cmd_mutants); none imports another.  Uses the shared top-level modules and
may use make.
"""
