"""The mutants of a C++ source: one small change each, of the kinds a
careless solution makes.

mutants(text) lists every change it finds, in source order, each an edit of
the text that applies on its own (Mutant.apply):
  relational   < <= > >= swapped with their partners, == with !=
  constant     an integer literal one more and one less
  arithmetic   binary + and -, * and /, ++ and --, += and -= swapped
  narrow       a stored value cut to 8, 16 or 20 bits (signed): the right
               side of =, a value read by >>, a field pushed into a list
  mask         binary & and |, &= and |= swapped, ^ made |; a mask literal
               2^k - 1 made 2^(k-1) - 1
  delete       an expression statement (an update, an undo, a reset, a
               push, a call) replaced by ;
  swap-args    two neighbouring arguments of a call swapped
  negate       the condition of an if, a while or a for negated
Comments, preprocessor lines and literals are never changed, nor what
stands in assert() or static_assert(), template arguments or attributes.
Nothing here checks that a mutant compiles: a guess that does not (a
declaration taken for an expression) is reported as not compiled.  The
list is a pure function of the text (and of the compiler's verdict on the
narrowing probe), so a seeded sample of it is the same on every machine.
One pass over the tokens per kind.  Verified by tests/mutants: each kind
on small pieces of code, and the places it must leave alone.
"""

import random
import re
from dataclasses import dataclass

from .cxx_tokens import KEYWORDS, mark_templates, tokens

KINDS = ("relational", "constant", "arithmetic", "narrow", "mask", "delete", "swap-args", "negate")

_RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
_ARITHMETIC = {"+": "-", "-": "+", "*": "/", "/": "*", "++": "--", "--": "++", "+=": "-=", "-=": "+="}
_MASK = {"&": "|", "|": "&", "^": "|", "&=": "|=", "|=": "&="}
_ASSIGN = frozenset("= += -= *= /= %= &= |= ^= <<= >>= ++ --".split())
_NARROW = {
    8: "(signed char)({})",
    16: "(short)({})",
    20: "((int)((unsigned)({}) << 12) >> 12)",
}
# Calls whose arguments may be swapped without a change of meaning.
_SYMMETRIC = frozenset(("min", "max", "swap"))
_NO_CALL = frozenset(("if", "while", "for", "switch", "sizeof", "alignof", "alignas", "decltype",
                      "static_assert", "assert", "__attribute__", "noexcept", "return", "catch"))
_INTEGER = re.compile(r"^(0[xX][0-9a-fA-F']+|0|[1-9][\d']*)([uUlLzZ]*)$")
_READERS = (("in",), ("cin",), ("std", "::", "cin"))


@dataclass(frozen=True)
class Mutant:
    number: int        # 1-based, in source order
    kind: str
    line: int
    edits: tuple       # ((start, end, replacement), ...) on the original text, in order
    before: str        # the text changed, as it was
    after: str         # and as the mutant has it

    @property
    def name(self):
        return f"m{self.number:04d}"

    def apply(self, text):
        out, pos = [], 0
        for start, end, repl in self.edits:
            out += [text[pos:start], repl]
            pos = end
        return "".join(out) + text[pos:]

    def lines(self, text):
        """The source lines the mutant touches, as they are and as it has
        them, each with its white space collapsed."""
        first, last = self.edits[0][0], self.edits[-1][1]
        begin = text.rfind("\n", 0, first) + 1
        end = text.find("\n", last)
        end = len(text) if end < 0 else end
        out, pos = [], begin
        for start, stop, repl in self.edits:
            out += [text[pos:start], repl]
            pos = stop
        out.append(text[pos:end])
        return " ".join(text[begin:end].split()), " ".join("".join(out).split())

    def change(self, width=60):
        """The change in one line: `before` -> `after`."""
        def short(s):
            s = " ".join(s.split())
            return s if len(s) <= width else s[:width - 3] + "..."
        return f"`{short(self.before)}` -> `{short(self.after)}`"


class _Source:
    def __init__(self, text):
        self.text = text
        self.toks = tokens(text)
        mark_templates(self.toks)
        self.close = {}
        stack = []
        for i, t in enumerate(self.toks):
            if t.text in ("(", "[", "{"):
                stack.append(i)
            elif t.text in (")", "]", "}") and stack:
                self.close[stack.pop()] = i
        self.opener = {c: o for o, c in self.close.items()}
        self.frozen = self._frozen()

    def _frozen(self):
        """Indices of tokens no mutant touches: assert() and static_assert()
        arguments, attributes, template arguments."""
        toks, frozen = self.toks, set()
        for i, t in enumerate(toks):
            nxt = toks[i + 1].text if i + 1 < len(toks) else ""
            if t.text in ("assert", "static_assert", "__attribute__", "alignas") and nxt == "(":
                frozen.update(range(i, self.close.get(i + 1, i) + 1))
            elif t.text == "[" and nxt == "[":
                frozen.update(range(i, self.close.get(i, i) + 1))
            elif t.text == "operator":
                frozen.update(range(i, i + 2))
        depth = 0
        for i, t in enumerate(toks):
            if t.template and t.text == "<":
                depth += 1
            elif t.template:
                depth = max(0, depth - (2 if t.text == ">>" else 1))
            if depth:
                frozen.add(i)
        return frozen

    def tok(self, i):
        return self.toks[i] if 0 <= i < len(self.toks) else None

    def span(self, i, j):
        """The text of tokens i ... j (inclusive)."""
        return self.text[self.toks[i].start:self.toks[j].end]

    def ends_operand(self, i):
        """Whether token i can end the left operand of a binary operator."""
        t = self.tok(i)
        if t is None:
            return False
        if t.kind == "ident":
            return t.text not in KEYWORDS or t.text in ("this", "true", "false", "nullptr")
        return t.kind in ("number", "char", "string") or t.text in (")", "]")

    def looks_declarator(self, i):
        """Whether the '*' or '&' at i reads as part of a declaration
        (`T* p = ...`, `const T& x;`): a name follows it, then = ; , ) or :."""
        a, b = self.tok(i + 1), self.tok(i + 2)
        return a is not None and a.kind == "ident" and b is not None and b.text in ("=", ";", ",", ")", ":", "[")

    def expr_end(self, i):
        """The index past the end of the expression that starts at i: the
        first ; , ) ] } at bracket depth 0."""
        j = i
        while j < len(self.toks):
            t = self.toks[j].text
            if t in (";", ",", ")", "]", "}"):
                return j
            j = self.close.get(j, j) + 1
        return j


def _operators(src, add):
    for i, t in enumerate(src.toks):
        if t.kind != "punct" or i in src.frozen or t.template:
            continue
        if t.text in _RELATIONAL and src.ends_operand(i - 1):
            add("relational", i, i, _RELATIONAL[t.text])
        if t.text in ("++", "--") or (t.text in _ARITHMETIC and src.ends_operand(i - 1)):
            if not (t.text == "*" and src.looks_declarator(i)):
                add("arithmetic", i, i, _ARITHMETIC[t.text])
        if t.text in _MASK and src.ends_operand(i - 1) and not (t.text == "&" and src.looks_declarator(i)):
            add("mask", i, i, _MASK[t.text])


def _constants(src, add):
    for i, t in enumerate(src.toks):
        m = _INTEGER.match(t.text) if t.kind == "number" and i not in src.frozen else None
        if not m:
            continue
        digits, suffix = m.group(1).replace("'", ""), m.group(2)
        hexa = digits[:2].lower() == "0x"
        value = int(digits, 16 if hexa else 10)

        def show(v):
            if v < 0:
                return f"(-{-v}{suffix})"
            return (f"{digits[:2]}{v:x}" if hexa else str(v)) + suffix
        add("constant", i, i, show(value + 1))
        add("constant", i, i, show(value - 1))
        if hexa and value >= 3 and value & (value + 1) == 0:
            add("mask", i, i, show(value >> 1))


def _narrow_range(src, first, last, add):
    """Every narrowing of the value of tokens first ... last that can
    change it: a literal is cut only where it does not fit."""
    text = src.span(first, last)
    literal = _INTEGER.match(text)
    for bits, form in _NARROW.items():
        if literal and int(literal.group(1).replace("'", ""), 0 if text[:2].lower() == "0x" else 10) < 1 << (bits - 1):
            continue
        add("narrow", first, last, form.format(text), f"{bits} bits", probe=(first, last))


def _stores(src, add):
    toks = src.toks
    for i, t in enumerate(toks):
        if i in src.frozen:
            continue
        if t.text == "=" and i + 1 < len(toks) and toks[i + 1].text != "{":
            j = i - 1
            while j >= 0 and toks[j].text not in (";", "{", "}"):
                j -= 1
            if {u.text for u in toks[j + 1:i]} & {"using", "auto", "template", "&", "&&"}:
                continue
            end = src.expr_end(i + 1)
            if end > i + 1 and toks[i + 1].text not in ("default", "delete", "true", "false", "nullptr"):
                _narrow_range(src, i + 1, end - 1, add)
        elif t.text in ("push_back", "emplace_back") and src.tok(i + 1) and toks[i + 1].text == "(" and (
                i > 0 and toks[i - 1].text in (".", "->")):
            _narrow_elements(src, i + 2, src.close[i + 1], add)
        elif any([u.text for u in toks[i:i + len(r)]] == list(r) for r in _READERS) and (
                i == 0 or toks[i - 1].text in (";", "{", "}", ")", "else")):
            _narrow_reads(src, i, add)


def _narrow_elements(src, first, stop, add):
    """The elements of a pushed value (tokens first ... stop - 1): each
    field of a brace list, nested lists field by field."""
    if first >= stop:
        return
    if src.toks[first].text == "{":
        j = first + 1
        end = src.close[first]
        while j < end:
            k = src.expr_end(j) if src.toks[j].text != "{" else src.close[j] + 1
            _narrow_elements(src, j, k, add)
            j = k + 1
    else:
        _narrow_range(src, first, stop - 1, add)


def _narrow_reads(src, i, add):
    """`in >> a >> b;`: each value read, cut once it is stored."""
    end = src.expr_end(i)
    if src.tok(end) is None or src.toks[end].text != ";":
        return
    targets, j = [], i
    while j < end:
        if src.toks[j].text == ">>":
            k = j + 1
            while k < end and src.toks[k].text != ">>":
                k = src.close.get(k, k) + 1
            targets.append((j + 1, k - 1))
            j = k
        else:
            j += 1
    start, stop = src.toks[i].start, src.toks[end].start
    for first, last in targets:
        name = src.span(first, last)
        for bits, form in _NARROW.items():
            tail = f", {name} = {form.format(name)})"
            add("narrow", first, last, None, f"{bits} bits",
                edits=((start, start, "("), (stop, stop, tail)), after=f"{name} = {form.format(name)}")


def _statement_start(src, semi):
    """The first token of the statement that ends with the ';' at semi."""
    j = semi - 1
    while j >= 0:
        t = src.toks[j].text
        if t in (";", "{", "}", "else", "do"):
            return j + 1
        if t == ")":
            o = src.opener.get(j, j)
            before = src.tok(o - 1)
            if before is not None and before.text in ("if", "while", "for", "switch"):
                return j + 1
            j = o
        elif t == "]":
            j = src.opener.get(j, j)
        elif t == "(":
            return None   # inside a for header or a call
        j -= 1
    return 0


def _in_code(src, i):
    """Whether token i stands in a block of code (a function body or a
    block in one), not in a struct, a namespace or a brace initialiser."""
    j = i - 1
    while j >= 0:
        t = src.toks[j].text
        if t == "}":
            j = src.opener.get(j, j)
        elif t == "{":
            before = src.tok(j - 1)
            return before is not None and before.text in (")", "const", "noexcept", "else", "do", "try",
                                                          "{", ";", "}", "override", "mutable")
        j -= 1
    return False


def _is_expression_statement(src, s, semi):
    toks = src.toks
    if toks[s].text in ("++", "--"):
        return True
    if toks[s].kind != "ident" or (toks[s].text in KEYWORDS and toks[s].text != "this"):
        return False
    j, called = s + 1, False
    while j < semi:
        t = toks[j]
        if t.text in ("::", ".", "->") and j + 1 < semi and toks[j + 1].kind == "ident":
            j += 2
        elif t.text in ("[", "("):
            called = called or t.text == "("
            j = src.close[j] + 1
        elif t.template and t.text == "<":
            while j < semi and not (toks[j].template and toks[j].text in (">", ">>")):
                j += 1
            j += 1
        else:
            break
    if j >= semi:
        return called
    return toks[j].text in _ASSIGN or toks[j].text in ("<<", ">>")


def _deletions(src, add):
    for i, t in enumerate(src.toks):
        if t.text != ";" or i in src.frozen:
            continue
        s = _statement_start(src, i)
        if s is None or s >= i or s in src.frozen or not _in_code(src, s):
            continue
        if _is_expression_statement(src, s, i):
            add("delete", s, i, ";")


def _args(src, open_i):
    """The arguments of the call whose '(' is at open_i: (first, last) token pairs."""
    close = src.close[open_i]
    out, j = [], open_i + 1
    while j < close:
        k = j
        while k < close and src.toks[k].text != ",":
            if src.toks[k].template and src.toks[k].text == "<":
                while k < close and not (src.toks[k].template and src.toks[k].text in (">", ">>")):
                    k += 1
            k = src.close.get(k, k) + 1
        out.append((j, k - 1))
        j = k + 1
    return out


def _swaps(src, add):
    toks = src.toks
    for i, t in enumerate(toks):
        if t.text != "(" or i in src.frozen or i == 0:
            continue
        name = toks[i - 1]
        if name.kind != "ident" or name.text in KEYWORDS or name.text in _NO_CALL | _SYMMETRIC:
            continue
        j = i - 1
        while j >= 2 and toks[j - 1].text == "::" and toks[j - 2].kind == "ident":
            j -= 2
        before = src.tok(j - 1)
        if before is not None and not (before.text in (".", "->") or before.text in ("return", "else", "do") or (
                before.kind == "punct" and before.text not in ("*", "&", "~", "::") and not before.template)):
            continue
        args = _args(src, i)
        for (a0, a1), (b0, b1) in zip(args, args[1:]):
            if a1 < a0 or b1 < b0:
                continue
            a, b = src.span(a0, a1), src.span(b0, b1)
            if a != b:
                add("swap-args", a0, b1, f"{b}, {a}")


def _negations(src, add):
    toks = src.toks
    for i, t in enumerate(toks):
        if t.text not in ("if", "while", "for") or i in src.frozen:
            continue
        o = i + 1
        if src.tok(o) and toks[o].text == "constexpr":
            o += 1
        if not src.tok(o) or toks[o].text != "(":
            continue
        c = src.close[o]
        first, last = o + 1, c - 1
        if t.text == "for":
            semis = [k for k in range(o + 1, c) if toks[k].text == ";"]
            if len(semis) != 2:
                continue
            first, last = semis[0] + 1, semis[1] - 1
        elif any(toks[k].text == ";" for k in range(first, c)):
            continue
        if last < first or toks[first].text in KEYWORDS - {"this", "true", "false", "sizeof"}:
            continue
        if toks[first].kind == "ident" and src.tok(first + 1) and toks[first + 1].kind == "ident":
            continue   # a declaration as condition
        cond = src.span(first, last)
        add("negate", first, last, f"!({cond})")


def _candidates(text):
    """Every change found in text, in source order: (sort key, kind, line,
    edits, before, after, probe), probe the (start, end) offsets of a stored
    value that must be of an integer type for its narrowing to compile."""
    src = _Source(text)
    found = []

    def add(kind, first, last, repl, note=None, edits=None, after=None, probe=None):
        if first in src.frozen:
            return
        if edits is None:
            edits = ((src.toks[first].start, src.toks[last].end, repl),)
        before = src.span(first, last)
        shown = after if after is not None else repl
        if note:
            shown = f"{shown}  ({note})"
        where = (src.toks[probe[0]].start, src.toks[probe[1]].end) if probe else None
        found.append(((edits[0][0], KINDS.index(kind), shown), kind, src.toks[first].line, tuple(edits),
                      before, shown, where))

    for step in (_operators, _constants, _stores, _deletions, _swaps, _negations):
        step(src, add)
    found.sort(key=lambda f: f[0])
    return found


# The probe wraps every stored value that a mutant would narrow in a call
# that fails to compile, naming its site, unless the value is of an integer
# type other than bool; one compilation then tells which narrowings can
# compile at all.
PROBE_HEAD = """#include <type_traits>
template <int N, class T>
constexpr T vw_probe(T v) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "vw_probe: not an integer");
  return v;
}
"""
_PROBE_SITE = re.compile(r"vw_probe\(T\) \[with int N = (\d+)")


def probe_source(text):
    """The probe of text (see PROBE_HEAD) and the line of the probe that
    holds each site, sites in order of their offsets."""
    sites = sorted({f[6] for f in _candidates(text) if f[6]})
    inserts = []
    for n, (start, end) in enumerate(sites):
        inserts += [(start, 1, n, f"vw_probe<{n}>("), (end, 0, n, ")")]
    # At one offset: closings of earlier sites before openings of later ones.
    inserts.sort(key=lambda x: (x[0], x[1]))
    out, pos, lines = [PROBE_HEAD], 0, {}
    line = PROBE_HEAD.count("\n") + 1
    for at, opening, n, piece in inserts:
        line += text.count("\n", pos, at)
        if opening:
            lines[n] = line
        out += [text[pos:at], piece]
        pos = at
    return "".join(out) + text[pos:], sites, lines


_ERROR_LINE = re.compile(r"^[^:\n]*:(\d+):\d+: error:", re.M)


def mutants(text, probe_errors=None):
    """Every mutant of text, in source order.  probe_errors, the compiler's
    messages on probe_source(text), drops the narrowings of values that are
    not integers (pointers, lists, pairs, bools)."""
    found = _candidates(text)
    if probe_errors is not None:
        _, sites, lines = probe_source(text)
        named = {int(n) for n in _PROBE_SITE.findall(probe_errors)}
        # Any other error on a probed line (a reference bound to the value)
        # drops every site of that line.
        failed = {int(n) for n in _ERROR_LINE.findall(probe_errors)}
        named |= {n for n, line in lines.items() if line in failed}
        bad = {sites[n] for n in named if n < len(sites)}
        found = [f for f in found if f[6] not in bad]
    return [Mutant(n + 1, kind, line, edits, before, after)
            for n, (_, kind, line, edits, before, after, _) in enumerate(found)]


def sample(found, k, seed, name=""):
    """k of the mutants, drawn with seed and name (a program's, so that
    programs that share code are not sampled at the same places), in source
    order; all when k is None or at least their number."""
    if k is None or k >= len(found):
        return list(found)
    picked = random.Random(f"{name}:{seed}").sample(range(len(found)), k)
    return [found[i] for i in sorted(picked)]
