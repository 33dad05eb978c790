"""The end-to-end case tables of the query programs (tests/e2e/cases/*.cases).

Format, one file per topic:
  # comment                 ignored outside the input and expected blocks too
  == case_name              starts a case; the lines up to "--" are the input
  --                        the lines after it, up to the next case, are the
                            expected output (empty: no output at all)
Blank lines are ignored everywhere.  A case is named FILE-STEM_CASE-NAME.
"""

import os


def load(folder):
    """The cases of every .cases file in folder, files in name order: a list
    of (name, input, expected), input and expected as text ending in a newline
    per line."""
    cases = []
    for file in sorted(f for f in os.listdir(folder) if f.endswith(".cases")):
        stem = file[: -len(".cases")]
        expected_block = False
        with open(os.path.join(folder, file), encoding="utf-8") as f:
            for line in f.read().splitlines():
                if line.startswith("== "):
                    cases.append([f"{stem}_{line[3:]}", "", ""])
                    expected_block = False
                elif not line or line[0] == "#" or not cases:
                    continue
                elif line == "--":
                    expected_block = True
                else:
                    cases[-1][2 if expected_block else 1] += line + "\n"
    return [tuple(c) for c in cases]
