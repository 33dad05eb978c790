"""Mutation testing: does the test set kill every small change of a program?

C++ tokens (cxx_tokens), the mutants made from them (mutation), each mutant
compiled and judged in every mode (mutant_modes, mutant_run), the survivors
checked for equivalence by stress (mutant_equivalence), verdicts kept under
a key of what they depend on (mutant_cache) and the report (mutants_report).
Builds on run/, never on package/.
"""
