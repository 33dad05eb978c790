"""Making and checking tests.

Reads gen's family list and the setter's own tests; runs gen, validate, brute
and the programs; writes test sets (NN.in, NN.ans, tests.txt, SHA256SUMS) and
the failing tests that stress keeps.  Uses only the shared top-level modules.
"""
