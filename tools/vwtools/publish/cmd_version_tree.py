"""version-tree: draws the version tree of a small operation log as a PDF."""
import argparse
import sys

from .. import cli
from . import version_tree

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
