"""problem.yaml of a problem package, read and written with PyYAML.

read(pkg) returns the file as a dict, any YAML a package may hold (nested
maps, lists, flow style, comments); a file that is not YAML, or whose top
level is not a map, is a ProblemYamlError naming the file and the line.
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


class ProblemYamlError(ValueError):
    pass


def _need_yaml():
    if yaml is None:
        raise ProblemYamlError("PyYAML is not installed (Debian: apt-get install python3-yaml)")


def load(text, name="problem.yaml"):
    _need_yaml()
    try:
        data = yaml.safe_load(text)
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
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise ProblemYamlError(f"cannot read {path}: {getattr(e, 'strerror', None) or e}") from None
    return load(text, path)


def dump(meta):
    _need_yaml()
    return yaml.safe_dump(meta, sort_keys=False, default_flow_style=False, allow_unicode=True, width=100)
