"""What kind of problem a package's problem.yaml states, as the format
reads it: the version (legacy when problem_format_version is missing, or
2023-07-draft), whether outputs are judged by the package's validators
(legacy validation: custom...; in 2023-07, an output_validator folder),
whether the problem is interactive (custom interactive; type: interactive)
and whether it is one judge refuses (scoring, multi-pass, submit-answer:
their submissions are graded by rules judge does not apply, so a pass-fail
verdict would mislead).  The folders of the validators under either
version's name.  Costs a few look-ups; verified by
tests/judge/check_languages.py's package rows."""

import os

LEGACY = ("legacy", "legacy-icpc")
DRAFT = "2023-07-draft"


def version(m):
    return str(m.get("problem_format_version", "legacy"))


def _words(value):
    if isinstance(value, list):
        return [str(v) for v in value]
    return str(value or "").split()


def _types(m):
    return _words(m.get("type", "pass-fail"))


def refusal(m):
    """Why judge does not judge this package, or ""."""
    v = version(m)
    if v not in LEGACY and v != DRAFT:
        return f"problem_format_version {v!r} is not one judge reads (legacy, legacy-icpc or {DRAFT})"
    kinds = [t for t in _types(m) if t in ("scoring", "multi-pass", "submit-answer")]
    if kinds or "scoring" in _words(m.get("grading")):
        kind = kinds[0] if kinds else "scoring"
        return (f"a {kind} problem: its submissions are graded by rules judge does not apply "
                "(scores by test group, passes, answers); judge judges pass-fail problems only")
    validation = _words(m.get("validation", "default"))
    if validation and validation[0] not in ("default", "custom"):
        return f"validation {' '.join(validation)!r} begins with neither default nor custom"
    if any(w not in ("default", "custom", "interactive") for w in validation):
        return f"validation {' '.join(validation)!r}: judge reads only custom and interactive there"
    return ""


def interactive(m):
    return "interactive" in _words(m.get("validation")) or "interactive" in _types(m)


def custom(m, pkg):
    """Whether outputs are judged by the package's output validators."""
    if version(m) == DRAFT:
        return interactive(m) or os.path.isdir(folder(pkg, "output_validators"))
    return _words(m.get("validation", "default"))[:1] == ["custom"]


def draft_limits(m):
    """(time multiplier, safety margin, stated time limit or None) of a
    2023-07-draft problem.yaml, its defaults 2 and 1.5; None for legacy."""
    if version(m) != DRAFT:
        return None
    limits = m.get("limits") or {}
    times = limits.get("time_multipliers") or {}
    if not isinstance(times, dict):
        times = {}
    return times.get("ac_to_time_limit", 2.0), times.get("time_limit_to_tle", 1.5), limits.get("time_limit")


def flags(m):
    return _words(m.get("validator_flags", ""))


def folder(pkg, name):
    """The package's folder of validators called name, or the name another
    version of the format gives it (output_validator, input_format_validators)."""
    other = {"output_validators": "output_validator", "input_validators": "input_format_validators"}[name]
    path = os.path.join(pkg, name)
    return path if os.path.isdir(path) or not os.path.isdir(os.path.join(pkg, other)) else os.path.join(pkg, other)
