"""The Python tools' package, in the three stages a setter goes through.

  make/     making and checking tests: gen's families, the test set builder,
            stress (cmd_make_tests, cmd_stress)
  judge/    judging outputs and solutions, in three wings: run/ (the box's
            callers, verdicts, reports), package/ (test folders and
            packages), mutants/ (cmd_judge, cmd_make_wrong, cmd_mutants)
  publish/  what leaves the project: the upload-file bundler, the problem
            package writer and its rules, statements and their pictures
            (cmd_bundle, cmd_check_package, cmd_version_tree)

cli, proc, files, regular_file, problem_yaml and problems (each task's facts),
here at the top, are shared by all stages.
Dependencies run one way: publish may use judge and make, judge may use make,
make uses neither (tests/pytools/check_layers.py keeps it so).

Each command's main() is a cmd_* module of its stage; its entry point is an
executable file without extension in tools/STAGE/, which the build copies into
bin/ with this package beside it, so a tool runs the same from both.
"""
