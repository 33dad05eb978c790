"""Reading what is judged: test folders and problem packages.

A folder of NN.in/NN.ans tests (testdir), the verdict folders of the format
and what each expects (expected), a package's validators and output
validators as programs (dir_program, default_compare), what a package may
hold before anything of it is read (package_files) and the whole package
read as a judging system reads it (package_reader).  Builds on run/.
"""
