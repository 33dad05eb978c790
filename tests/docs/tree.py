"""The source tree and build of the page scripts: their shared command line."""
import argparse
import os

HERE = os.path.dirname(os.path.realpath(__file__))


def parser(prog, doc, example):
    """An argparse parser with --source and --bin; the description is the doc's first paragraph."""
    p = argparse.ArgumentParser(prog=prog, description=doc.split("\n\n", 1)[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter,
                                epilog=f"example:\n  {example}")
    p.add_argument("--source", metavar="DIR", default=os.path.dirname(os.path.dirname(HERE)),
                   help="the source tree (default: the one holding this script)")
    p.add_argument("--bin", metavar="DIR", help="the build's bin folder (default SOURCE/build/release/bin)")
    return p


def folders(a):
    """(source, bin) of parsed arguments, as real paths."""
    source = os.path.realpath(a.source)
    return source, os.path.realpath(a.bin or os.path.join(source, "build", "release", "bin"))
