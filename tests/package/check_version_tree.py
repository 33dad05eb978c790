#!/usr/bin/env python3
"""The version tree drawn for statements: the tree read from a table of
small logs (returns of every kind, queries at the right node), and the PDF
of the walkthrough: every object where the cross-reference table says, the
same bytes when drawn twice, the labels in the page.

usage: check_version_tree.py BIN_DIR SAMPLE
"""
import re
import sys

sys.path.insert(0, sys.argv[1])
from vwtools.publish import version_tree  # noqa: E402

# (log, parent of nodes 1.., joins of nodes 1.., queries per node as (x, k))
CASES = [
    ("3 4 0\n2 1 2\n1 1 2\n3 0\n1 2 1\n", [0], [(1, 2)], [[(2, 1)], [(1, 2)]]),
    # two children of node 0, in input order; code 0 and a negative code return
    ("3 5 0\n2 1 2\n0 0\n2 2 3\n-7 1\n1 3 1\n", [0, 0], [(1, 2), (2, 3)], [[], [(3, 1)], []]),
    # a return to an operation not applied yet selects node 0
    ("2 4 9\n2 1 2\n2 1 1\n4 9\n1 1 1\n", [0, 1], [(1, 2), (1, 1)], [[(1, 1)], [], []]),
    # a return to a query: the node that was current when it was asked
    ("3 5 0\n2 1 2\n1 2 2\n2 2 3\n3 2\n1 3 1\n", [0, 1], [(1, 2), (2, 3)], [[], [(2, 2), (3, 1)], []]),
    ("1 0 0\n", [], [], [[]]),
]

failures = []
for log, parents, joins, queries in CASES:
    parent, edge, qs = version_tree.read_tree(log)
    got = (parent[1:], edge[1:], [[(x, k) for _, x, k in node] for node in qs])
    if got != (parents, joins, queries):
        failures.append(f"{log!r}: read {got}, wanted {(parents, joins, queries)}")

for bad in ("3 2 0\n2 1\n", "3 1 0\n1 x 2\n"):
    try:
        version_tree.read_tree(bad)
        failures.append(f"{bad!r}: read without complaint")
    except version_tree.LogError:
        pass

sample = open(sys.argv[2]).read()
pdf = version_tree.draw(sample, ["2", "2"])
if pdf != version_tree.draw(sample, ["2", "2"]):
    failures.append("the walkthrough's picture differs when drawn twice")
start = int(re.search(rb"startxref\n(\d+)\n%%EOF\n$", pdf).group(1))
if not pdf[start:].startswith(b"xref\n"):
    failures.append(f"startxref {start} does not point at the xref table")
rows = re.findall(rb"(\d{10}) 00000 n \n", pdf[start:])
for number, offset in enumerate(rows, 1):
    if not pdf[int(offset):].startswith(b"%d 0 obj\n" % number):
        failures.append(f"object {number} is not at offset {int(offset)}")
length = int(re.search(rb"/Length (\d+) >>\nstream\n", pdf).group(1))
stream = pdf.index(b"stream\n") + 7
if pdf[stream + length:stream + length + 9] != b"endstream":
    failures.append("the content stream's /Length is wrong")
for label in (b"(join 1 2)", b"(query 1 2 -> 2)", b"(query 2 1 -> 2)", b"(0)", b"(1)"):
    if label not in pdf:
        failures.append(f"the walkthrough's picture lacks the label {label.decode()}")

for f in failures:
    print("FAIL:", f)
print(f"version tree: {len(CASES)} logs, {len(failures)} failures")
sys.exit(1 if failures else 0)
