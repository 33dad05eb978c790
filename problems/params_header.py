#!/usr/bin/env python3
"""Writes the C++ header of the problems' bounds, problem_params.h, from
their problem.toml files: one namespace a problem (its name), one constexpr
int a bound, and the same number as a string literal, NAME_BOUND_TEXT (for
texts made at compile time, as gen's help).  The build runs it whenever a problem's file changes, so gen,
validate, brute and check state the bounds that the problem's file holds.

Usage: params_header.py OUT PROBLEM_TOML...
"""
import os
import sys
import tomllib


def main():
    if len(sys.argv) < 3:
        print("usage: params_header.py OUT PROBLEM_TOML...", file=sys.stderr)
        return 2
    out, paths = sys.argv[1], sys.argv[2:]
    lines = ["// The bounds of each problem's input contract, made by the build from",
             "// problems/NAME/problem.toml (its [bounds]); edit those, not this.",
             "#pragma once", ""]
    for path in paths:
        try:
            with open(path, "rb") as f:
                d = tomllib.load(f)
            name, bounds = d["name"], d["bounds"]
        except (OSError, tomllib.TOMLDecodeError, KeyError) as e:
            print(f"params_header.py: {path}: {e}", file=sys.stderr)
            return 1
        lines.append(f"namespace {name} {{")
        for key, value in bounds.items():
            if not isinstance(value, int) or not 0 <= value < 2**31:
                print(f"params_header.py: {path}: bounds.{key} is not an int of 31 bits", file=sys.stderr)
                return 1
            lines.append(f"constexpr int {key} = {value};")
        lines += [f"}}  // namespace {name}", ""]
        lines += [f'#define {name.upper()}_{key.upper()}_TEXT "{value}"' for key, value in bounds.items()]
        lines.append("")
    text = "\n".join(lines)
    # Rewritten only when its bytes change, so that nothing is rebuilt for
    # an edit of a problem's file that leaves its bounds as they were.
    try:
        with open(out) as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
