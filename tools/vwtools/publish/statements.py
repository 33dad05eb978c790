"""The contestants' statements of the two tasks, as LaTeX bodies for
problem_statement/problem.en.tex.

Each is its problem's statement/problem.en.tex with every \\bound{NAME}
written as that bound of the problem's file, its digits in groups of three,
so that the statement states the bounds the tools check.

The format shows the samples of data/sample/ itself, after the statement,
so the text only explains them; the query statement includes the pictures
of both samples' version trees (version_tree.pdf and version_tree_2.pdf,
drawn from the samples).  Neither states a limit: the judging system shows
the time limit it derives and the memory limit of problem.yaml.
"""
import re

from .. import problems
from ..cli import ToolError


def _thin(value):
    """A number as the statements write it: groups of three digits apart."""
    return f"{value:,}".replace(",", "\\,")


def statement(name):
    p = problems.load(name)
    path = p.path("statement", "problem.en.tex")
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise ToolError(f"cannot read {path}: {e}") from None

    def bound(m):
        if m.group(1) not in p.bounds:
            raise ToolError(f"{path}: \\bound{{{m.group(1)}}} names no bound of {p.path('problem.toml')}")
        return _thin(p.bounds[m.group(1)])
    return re.sub(r"\\bound\{([a-z_]+)\}", bound, text)


def query():
    return statement(problems.of_task("query").name)


def split():
    return statement(problems.of_task("split").name)
