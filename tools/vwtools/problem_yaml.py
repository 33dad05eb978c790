"""problem.yaml of a problem package, read and written with PyYAML.

read(pkg) returns the file as a dict, any YAML a package may hold (nested
maps, lists, flow style, comments); a file that is not YAML, or whose top
level is not a map, is a ProblemYamlError naming the file and the line.
A package may come from anyone, so the file is read by a loader that
refuses aliases and anchors (a few hundred bytes of nested aliases would
expand to gigabytes) and is refused beyond MAX_BYTES: reading costs time
and memory in proportion to the file, at most MAX_BYTES.
dump(meta) writes a map in block style, keys in the order given, values
quoted only where YAML needs it, so the same map always gives the same bytes.
PyYAML is Debian's python3-yaml; a python3 of its own (pyenv, a venv) that
lacks it uses Debian's copy; without either the tools that read packages
stop with a message saying so.
"""

import os
import sys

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


class ProblemYamlError(ValueError):
    pass


def _loader(name):
    """SafeLoader that refuses an anchor or an alias where it meets one."""
    class NoAliasLoader(yaml.SafeLoader):
        def compose_node(self, parent, index):
            event = self.peek_event()
            what = "aliases" if isinstance(event, yaml.AliasEvent) else "anchors" if event.anchor is not None else None
            if what:
                raise ProblemYamlError(f"{name}: line {event.start_mark.line + 1}: YAML {what} are refused "
                                       "(a package's problem.yaml needs none)")
            return super().compose_node(parent, index)
    return NoAliasLoader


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
    if data is None:
        return {}
    if not isinstance(data, dict):
        raise ProblemYamlError(f"{name}: the top level is a {type(data).__name__}, not a map")
    return data


def read(pkg):
    path = os.path.join(pkg, "problem.yaml")
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read(MAX_BYTES + 1)
    except (OSError, UnicodeDecodeError) as e:
        raise ProblemYamlError(f"cannot read {path}: {getattr(e, 'strerror', None) or e}") from None
    return load(text, path)


def dump(meta):
    _need_yaml()
    return yaml.safe_dump(meta, sort_keys=False, default_flow_style=False, allow_unicode=True, width=100)
