"""Reading a test set: the tests of a folder, each with its task.

A test folder as make-tests writes it holds the query tests as NN.in with
NN.ans and the split tests as split/NN.in with split/NN.ans.  read_tests()
is the one reader of that layout; a reader of another layout (a problem
package) returns the same list of Test.
"""

import os
from dataclasses import dataclass

from ..run.shown_text import name as shown


class TestSetError(Exception):
    """A test folder that cannot be read as one."""


@dataclass(frozen=True)
class Test:
    name: str     # as reports show it: "01", "split/03" (escaped: shown_text.name)
    input: str    # path of the input file
    answer: str   # path of the answer file
    task: str     # "query" or "split", which is also check's mode


def tests_in(folder, prefix, task, nested=False):
    """The tests NAME.in with NAME.ans of folder, in name order; nested: its
    folders too (test groups), each in its place in that order."""
    try:
        names = sorted(os.listdir(folder))
    except OSError as e:
        raise TestSetError(f"cannot read {shown(folder)}: {e.strerror}") from e
    tests = []
    for name in names:
        if nested and os.path.isdir(os.path.join(folder, name)):
            tests += tests_in(os.path.join(folder, name), prefix + shown(name) + "/", task, nested)
            continue
        if not name.endswith(".in"):
            continue
        stem = name[:-3]
        answer = os.path.join(folder, stem + ".ans")
        if not os.path.isfile(answer):
            raise TestSetError(f"{shown(os.path.join(folder, name))} has no answer file {shown(answer)}")
        tests.append(Test(prefix + shown(stem), os.path.join(folder, name), answer, task))
    return tests


def read_tests(folder):
    """The tests of a make-tests folder, query tests first, each in name order."""
    if not os.path.isdir(folder):
        raise TestSetError(f"{folder} is not a folder")
    tests = tests_in(folder, "", "query")
    split = os.path.join(folder, "split")
    if os.path.isdir(split):
        tests += tests_in(split, "split/", "split")
    if not tests:
        raise TestSetError(f"{folder} holds no tests (NN.in with NN.ans, or split/NN.in with split/NN.ans)")
    return tests
