"""The YAML of problem.yaml files: a map of scalars and one level of maps.

load() reads `key: value` lines, with `key:` followed by lines indented by
the same number of spaces opening a nested map; comments, blank lines and
single- or double-quoted scalars are allowed.  Anything else (lists, flow
maps, multi-line scalars, tabs) is an error naming its line: a package file
that needs more YAML than this is one the package tools do not write.
dump() writes such a map back, quoting only the values that need it.
"""

import re

_KEY = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*):(?:\s+(.*?))?\s*$")
_PLAIN = re.compile(r"^[A-Za-z0-9][A-Za-z0-9 ._/,()+-]*$")


class YamlError(ValueError):
    pass


def _scalar(text, line):
    if text[:1] in ("'", '"'):
        q = text[0]
        if len(text) < 2 or text[-1] != q:
            raise YamlError(f"line {line}: unterminated quoted value")
        inner = text[1:-1]
        return inner.replace("''", "'") if q == "'" else inner.replace('\\"', '"').replace("\\\\", "\\")
    if text[:1] in ("[", "{", "|", ">", "&", "*", "!", "-", "?"):
        raise YamlError(f"line {line}: only plain or quoted scalars are read")
    return text.split(" #", 1)[0].rstrip()


def load(text):
    out, current, indent = {}, None, None
    for number, raw in enumerate(text.split("\n"), 1):
        if "\t" in raw:
            raise YamlError(f"line {number}: tab character")
        stripped = raw.strip()
        if not stripped or stripped.startswith("#"):
            continue
        lead = len(raw) - len(raw.lstrip(" "))
        m = _KEY.match(stripped)
        if not m:
            raise YamlError(f"line {number}: not a 'key: value' line")
        key, value = m.group(1), m.group(2)
        if lead == 0:
            if key in out:
                raise YamlError(f"line {number}: key {key} given twice")
            if value is None or value == "":
                out[key] = current = {}
                indent = None
            else:
                out[key] = _scalar(value, number)
                current = None
        else:
            if current is None or (indent is not None and lead != indent):
                raise YamlError(f"line {number}: unexpected indentation")
            indent = lead
            if key in current:
                raise YamlError(f"line {number}: key {key} given twice")
            if value is None or value == "":
                raise YamlError(f"line {number}: only one level of nested maps is read")
            current[key] = _scalar(value, number)
    return out


def _value(v):
    s = str(v)
    if _PLAIN.match(s) and not s.endswith(" "):
        return s
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def dump(data):
    lines = []
    for key, value in data.items():
        if isinstance(value, dict):
            lines.append(f"{key}:")
            lines.extend(f"  {k}: {_value(v)}" for k, v in value.items())
        else:
            lines.append(f"{key}: {_value(value)}")
    return "\n".join(lines) + "\n"
