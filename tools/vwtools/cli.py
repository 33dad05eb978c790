"""Command-line conventions of the Python tools.

Help goes to standard output with exit 0 (argparse's own), a usage error to
standard error with the usage line and exit 2.  Every other failure of a tool
is raised as ToolError and ends the tool with its message and its own exit
status, so that no failure can pass for a result.
"""
import argparse
import os
import sys

FOUND = 1   # the tool did its work and found a fault of a program or a test
USAGE = 2   # bad arguments: nothing was run
TOOL = 3    # the tool could not do its work (a write, a start of a program)


class ToolError(Exception):
    """A failure that ends the tool: message and exit status."""

    def __init__(self, message, status=TOOL):
        super().__init__(message)
        self.status = status


def parser(prog, description, example):
    """An argparse parser whose help ends with an example."""
    return argparse.ArgumentParser(
        prog=prog, description=description,
        epilog="example:\n  " + example,
        formatter_class=argparse.RawDescriptionHelpFormatter)


def count(lo, hi=None):
    """An argparse type: a decimal integer in [lo, hi]."""
    def convert(text):
        try:
            v = int(text, 10)
        except ValueError:
            raise argparse.ArgumentTypeError(f"not a number: '{text}'")
        if v < lo or (hi is not None and v > hi):
            bound = f"{lo}..{hi}" if hi is not None else f"at least {lo}"
            raise argparse.ArgumentTypeError(f"{v} is out of range ({bound})")
        return v
    return convert


def run_main(prog, main):
    """Runs main() and turns a ToolError into its message and status."""
    try:
        status = main()
        sys.stdout.flush()
    except ToolError as e:
        print(f"{prog}: {e}", file=sys.stderr)
        status = e.status
    except BrokenPipeError:
        # Standard output was closed before all was said: not a success.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        print(f"{prog}: standard output closed", file=sys.stderr)
        status = TOOL
    except OSError as e:
        print(f"{prog}: {e}", file=sys.stderr)
        status = TOOL
    except KeyboardInterrupt:
        status = 130
    sys.exit(status or 0)
