"""problem.yaml of a problem package, read and written with PyYAML.

read(pkg) returns the file as a dict, any YAML a package may hold (nested
maps, lists, flow style, comments); a file that is not YAML, or whose top
level is not a map, is a ProblemYamlError naming the file and the line.
A package may come from anyone, so the file is read only when it is a
regular file (regular_file: no link, no FIFO) in UTF-8, by a loader that
refuses aliases and anchors (a few hundred bytes of nested aliases would
expand to gigabytes), nodes nested deeper than MAX_DEPTH (PyYAML composes
by recursion) and numbers of more than MAX_NUMBER_CHARS characters (a
5000-digit integer stops Python's conversion, 1:2:...:9 in base 60 grows
without bound); a file beyond MAX_BYTES is refused.  Reading costs time and memory in proportion to the file, at most MAX_BYTES.
number() reads one value as a finite number within bounds, shown() quotes a
value in a message at most a line long.
dump(meta) writes a map in block style, keys in the order given, values
quoted only where YAML needs it, so the same map always gives the same bytes.
PyYAML is Debian's python3-yaml; a python3 of its own (pyenv, a venv) that
lacks it uses Debian's copy; without either the tools that read packages
stop with a message saying so.
"""

import math
import os
import sys

from . import regular_file

try:
    import yaml
except ImportError:
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        import yaml
    except ImportError:  # reported when a package is read or written
        yaml = None
    finally:
        sys.path.remove("/usr/lib/python3/dist-packages")


# Far above any real problem.yaml (a few hundred bytes).
MAX_BYTES = 64 * 1024
MAX_DEPTH = 16
MAX_NUMBER_CHARS = 40


class ProblemYamlError(ValueError):
    pass


def _loader(name):
    """SafeLoader that refuses an anchor or an alias where it meets one, a
    node nested deeper than MAX_DEPTH and a number longer than
    MAX_NUMBER_CHARS."""
    class BoundedLoader(yaml.SafeLoader):
        depth = 0

        def compose_node(self, parent, index):
            event = self.peek_event()
            what = "aliases" if isinstance(event, yaml.AliasEvent) else "anchors" if event.anchor is not None else None
            if what:
                raise ProblemYamlError(f"{name}: line {event.start_mark.line + 1}: YAML {what} are refused "
                                       "(a package's problem.yaml needs none)")
            if self.depth >= MAX_DEPTH:
                raise ProblemYamlError(f"{name}: line {event.start_mark.line + 1}: nested more than {MAX_DEPTH} deep")
            self.depth += 1
            try:
                return super().compose_node(parent, index)
            finally:
                self.depth -= 1

        def bounded_number(self, node, construct):
            if len(node.value) > MAX_NUMBER_CHARS:
                raise ProblemYamlError(f"{name}: line {node.start_mark.line + 1}: a number of {len(node.value)} "
                                       f"characters (at most {MAX_NUMBER_CHARS})")
            return construct(self, node)

    for tag, construct in (("int", yaml.SafeLoader.construct_yaml_int),
                           ("float", yaml.SafeLoader.construct_yaml_float)):
        BoundedLoader.add_constructor(f"tag:yaml.org,2002:{tag}",
                                      lambda self, node, c=construct: self.bounded_number(node, c))
    return BoundedLoader


def _need_yaml():
    if yaml is None:
        raise ProblemYamlError("PyYAML is not installed (Debian: apt-get install python3-yaml)")


def load(text, name="problem.yaml"):
    _need_yaml()
    try:
        if len(text) > MAX_BYTES:
            raise ProblemYamlError(f"{name}: larger than {MAX_BYTES} bytes")
        data = yaml.load(text, Loader=_loader(name))
    except yaml.YAMLError as e:
        mark = getattr(e, "problem_mark", None)
        where = f" line {mark.line + 1}" if mark is not None else ""
        raise ProblemYamlError(f"{name}:{where}: not YAML: {getattr(e, 'problem', None) or e}") from None
    except (ValueError, OverflowError, RecursionError) as e:  # a value PyYAML cannot convert
        if isinstance(e, ProblemYamlError):
            raise
        raise ProblemYamlError(f"{name}: a value that cannot be read: {type(e).__name__}") from None
    if data is None:
        return {}
    if not isinstance(data, dict):
        raise ProblemYamlError(f"{name}: the top level is a {type(data).__name__}, not a map")
    return data


def read(pkg, name=None):
    """problem.yaml of the package folder pkg, named name in messages (its
    path if none)."""
    path = os.path.join(pkg, "problem.yaml")
    name = name or path
    try:
        data = regular_file.read(path, MAX_BYTES)
    except OSError as e:
        raise ProblemYamlError(f"cannot read {name}: {e.strerror or e}") from None
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        raise ProblemYamlError(f"{name}: not UTF-8 (byte {e.start})") from None
    return load(text, name)


def shown(value, width=60):
    """value as a message quotes it: its repr (every control and separator
    escaped), at most width characters."""
    text = repr(value)
    return text if len(text) <= width else text[:width - 3] + "..."


def number(value, kind, high):
    """value as kind (int or float): a finite number above 0 and below high,
    given as a number or a string of one; None if it is none."""
    if isinstance(value, bool) or not isinstance(value, (int, float, str)) or \
            (isinstance(value, str) and len(value) > MAX_NUMBER_CHARS):
        return None
    try:
        v = float(value)
    except ValueError:
        return None
    if not (math.isfinite(v) and 0 < v < high) or (kind is int and v != int(v)):
        return None
    return kind(v) if kind is int else v


def dump(meta):
    _need_yaml()
    return yaml.safe_dump(meta, sort_keys=False, default_flow_style=False, allow_unicode=True, width=100)
