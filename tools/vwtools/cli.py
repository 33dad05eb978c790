"""Command-line conventions of the Python tools.

Help goes to standard output with exit 0 (argparse's own), a usage error to
standard error with the usage line and exit 2.  Every other failure of a tool
is raised as ToolError and ends the tool with its message and its own exit
status, so that no failure can pass for a result; a standard output that is
lost (closed, full), help included, fails a tool that would exit 0 (exit 3).
"""
import argparse
import errno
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


class _Watched:
    """Standard output that remembers a failed write, even one its caller
    swallows (argparse drops the errors of its help), and fails every write
    when the tool was started with it closed."""

    def __init__(self, stream):
        self.stream, self.error = stream, None

    def _guard(self, call, *args):
        try:
            if self.stream is None:
                raise OSError(errno.EBADF, "it is closed")
            return call(*args)
        except OSError as e:
            self.error = self.error or e
            raise

    def write(self, text):
        return self._guard(lambda t: self.stream.write(t), text)

    def flush(self):
        if self.stream is not None:
            self._guard(self.stream.flush)

    def __getattr__(self, name):
        return getattr(self.stream, name)


def message(e):
    """An OSError's message, naming its file (standard output included)."""
    if getattr(sys.stdout, "error", None) is e:
        return f"cannot write standard output: {e.strerror}"
    names = " -> ".join(str(x) for x in (e.filename, e.filename2) if x is not None)
    return f"{names}: {e.strerror}" if names else str(e.strerror or e)


def run_main(prog, main):
    """Runs main() and turns a ToolError into its message and status.  What
    main wrote to standard output (its help too) must get there: if it is
    lost, a tool that would have exited 0 fails."""
    out = sys.stdout = _Watched(sys.stdout)
    try:
        try:
            status = main()
        except SystemExit as e:  # how argparse ends --help and usage errors
            status = e.code
        out.flush()
    except ToolError as e:
        print(f"{prog}: {e}", file=sys.stderr)
        status = e.status
    except OSError as e:
        print(f"{prog}: {message(e)}", file=sys.stderr)
        status = TOOL
    except KeyboardInterrupt:
        status = 130
    if isinstance(status, str):  # sys.exit("message")
        print(status, file=sys.stderr)
        status = 1
    if out.error is not None:
        if not status:
            print(f"{prog}: {message(out.error)}", file=sys.stderr)
            status = TOOL
        _drop_output(out)
    sys.exit(status or 0)


def _drop_output(out):
    """Points a failed standard output at /dev/null, so that nothing more is
    written, and no error raised, when Python flushes it at exit."""
    try:
        os.dup2(os.open(os.devnull, os.O_WRONLY), out.stream.fileno())
    except (OSError, AttributeError, ValueError):
        pass
