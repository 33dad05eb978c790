"""The format's default output validator under its validator_flags:
case_sensitive, space_change_sensitive, float_relative_tolerance E,
float_absolute_tolerance E, float_tolerance E (both).  Tokens are runs of
bytes between ASCII whitespace; with a tolerance, an answer token that is a
floating-point number accepts an output token that is one within either
tolerance (any spelling: 0.0314 and 3.14e-2); other tokens are compared as
they are (letters case-insensitively unless case_sensitive); with
space_change_sensitive the whitespace between tokens must be the same too.
Without flags default_compare.same_tokens judges (constant memory).

Both files are read in chunks, a token at a time, so memory is bounded by
the longest token.  compare() returns (accepted, the judge message of the
first difference).  Verified by tests/judge/check_package_reader.py's rows.
"""

import math
import re

CHUNK = 1 << 16
_FLOAT = re.compile(rb"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?|[+-]?(inf|infinity|nan)", re.I)
_SPACE = b" \t\n\r\v\f"


class FlagError(Exception):
    pass


def parse(flags):
    """(case_sensitive, space_sensitive, relative, absolute) of the flags."""
    case = space = False
    rel = absolute = -1.0
    words = list(flags)
    while words:
        w = words.pop(0)
        if w == "case_sensitive":
            case = True
        elif w == "space_change_sensitive":
            space = True
        elif w in ("float_relative_tolerance", "float_absolute_tolerance", "float_tolerance"):
            try:
                e = float(words.pop(0))
            except (IndexError, ValueError):
                raise FlagError(f"validator_flags: {w} wants a number") from None
            if not e >= 0:
                raise FlagError(f"validator_flags: {w} wants a number of 0 or more")
            rel = e if w != "float_absolute_tolerance" else rel
            absolute = e if w != "float_relative_tolerance" else absolute
        else:
            raise FlagError(f"validator_flags: {w!r} is not a flag of the default validator")
    return case, space, rel, absolute


_RUN = re.compile(rb"[ \t\n\r\v\f]+|[^ \t\n\r\v\f]+")


def _pieces(path):
    """The file as tokens and whitespace runs, (is_space, bytes), in order;
    a run that reaches a chunk's end is carried into the next."""
    carry = b""
    with open(path, "rb") as f:
        while True:
            chunk = f.read(CHUNK)
            if not chunk:
                break
            runs = [m.group() for m in _RUN.finditer(carry + chunk)]
            carry = runs.pop()
            for r in runs:
                yield r[0] in _SPACE, r
    if carry:
        yield carry[0] in _SPACE, carry


def _tokens(path, space_sensitive):
    for is_space, piece in _pieces(path):
        if not is_space or space_sensitive:
            yield is_space, piece


def _float(token):
    return float(token) if _FLOAT.fullmatch(token) else None


def _same(want, got, case, rel, absolute):
    if (rel >= 0 or absolute >= 0) and _float(want) is not None:
        a, b = _float(want), _float(got)
        if b is None:
            return False
        if math.isnan(a) or math.isnan(b) or math.isinf(a) or math.isinf(b):
            return a == b or (math.isnan(a) and math.isnan(b))
        d = abs(a - b)
        return (absolute >= 0 and d <= absolute) or (rel >= 0 and d <= rel * abs(a))
    return want == got if case else want.lower() == got.lower()


def compare(out_path, ans_path, flags):
    """(accepted, message) of the output at out_path against the answer."""
    case, space, rel, absolute = parse(flags)
    outs, wants = _tokens(out_path, space), _tokens(ans_path, space)
    n = 0
    while True:
        w, o = next(wants, None), next(outs, None)
        if w is None and o is None:
            return True, ""
        n += 1
        if w is None:
            return False, f"token {n}: trailing output {_shown(o[1])}"
        if o is None:
            return False, f"token {n}: output ended, expected {_shown(w[1])}"
        if w[0] != o[0] or not _same(w[1], o[1], case, rel, absolute):
            return False, f"token {n}: expected {_shown(w[1])}, found {_shown(o[1])}"


def _shown(token):
    return repr(token[:50].decode(errors="replace"))
