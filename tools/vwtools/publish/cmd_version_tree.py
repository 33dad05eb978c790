"""version-tree: draws the version tree of a small operation log as a PDF.
The log is first checked by validate (query), and refused with its first
violation; an answers file must hold one answer per query."""
import argparse
import os
import sys

from .. import cli, proc
from . import version_tree

VALIDATE_TIMEOUT_S = 60


def refusal(text, answers, here):
    """Why the log (and the answers, a list of tokens or None) cannot be
    drawn, or "": validate's first violation, or a count of answers that
    is not the count of queries."""
    bin_dir = proc.find_bin(None, here, ["validate"])
    r = proc.run([os.path.join(bin_dir, "validate"), "query"], text.encode(), VALIDATE_TIMEOUT_S)
    if r.hung:
        return f"validate did not finish in {VALIDATE_TIMEOUT_S} s"
    if r.status != 0:
        return r.err_head(500) or f"validate: {r.why()}"
    if answers is not None:
        queries = sum(len(q) for q in version_tree.read_tree(text)[2])
        if len(answers) != queries:
            return f"the answers hold {len(answers)} tokens for {queries} queries (one answer a query)"
    return ""

EXAMPLE = """example:
  version-tree samples/walkthrough.in -o tree.pdf
  treap_walk < log.in > log.out && version-tree log.in --answers log.out -o tree.pdf
"""


def main():
    ap = argparse.ArgumentParser(
        prog="version-tree", epilog=EXAMPLE, formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Draw the version tree of an operation log of the query programs as a "
                    "one-page PDF: nodes top-down, each edge labelled with its join, each node "
                    f"with its queries. For small logs (at most {version_tree.MAX_NODES} nodes).")
    ap.add_argument("log", help="the operation log (a test input); - for standard input")
    ap.add_argument("-o", "--output", required=True, help="the PDF file to write")
    ap.add_argument("--answers", metavar="FILE", help="the answers to the log, shown beside the queries")
    args = ap.parse_args()
    try:
        text = sys.stdin.read() if args.log == "-" else open(args.log, encoding="ascii").read()
        answers = open(args.answers, encoding="ascii").read().split() if args.answers else None
        why = refusal(text, answers, os.path.dirname(os.path.realpath(sys.argv[0])))
        if why:
            sys.exit(f"version-tree: {args.log}: {why}")
        pdf = version_tree.draw(text, answers)
    except OSError as e:
        sys.exit(f"version-tree: {cli.message(e)}")
    except UnicodeDecodeError as e:
        sys.exit(f"version-tree: {args.log if args.log != '-' else 'standard input'}: not ASCII: {e}")
    except version_tree.LogError as e:
        sys.exit(f"version-tree: {args.log}: {e}")
    try:
        with open(args.output, "wb") as f:
            f.write(pdf)
    except OSError as e:
        sys.exit(f"version-tree: cannot write {args.output}: {e}")
