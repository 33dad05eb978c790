"""The tokens of a C++ source, enough to find the places a mutant changes.

tokens() drops comments, preprocessor lines (with their continuations) and
the insides of string and character literals stay single tokens, so that a
change never lands in an #include, a comment or a message.  Each token keeps
its offsets in the text and its line.  mark_templates() tells which '<' and
'>' are template brackets (vector<int>, static_cast<int>(...)), so that only
comparisons are taken for relational operators.  One pass over the text, no
preprocessing: code in an inactive #if branch is tokenized like any other,
and a mutant there shows up as one that compiles to the same program.
Linear in the text.  Verified by tests/mutants (no change lands in an
#include, a comment, a string or template arguments).

Why not libclang (Debian's python3-clang 14): its tokens with their
cursors do tell a comparison from a template bracket and an assignment
from a declaration, but (1) its module lands in the system Python's
dist-packages only, which the `python3` that runs these tools need not
see (a pyenv or venv Python does not), so this tokenizer would stay as
the fallback and every mutant list would depend on which one ran; (2) it
parses only the active branch of each #if with clang's view of the
headers, while judges build with g++, and inactive branches (the Windows
stack calls of the upload files) then get no cursor; (3) asking each token
of an upload file for its cursor took 10 s on treap_walk, against 0.07 s
for the 4600 tokens here.  The narrowing probe (mutation.py)
already asks g++ itself which stored values are integers.
"""

import re
from dataclasses import dataclass

# Longest first, so that '<<=' is one token and not '<' '<='.
_PUNCT = sorted("""
>>= <<= <=> ->* ... :: -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= .*
{ } [ ] ( ) ; : , . ? ~ ! + - * / % ^ & | = < > #
""".split(), key=len, reverse=True)
_PUNCT_RE = "|".join(re.escape(p) for p in _PUNCT)
_TOKEN = re.compile(r"""
    (?P<space>[ \t\r\f\v]+|\n)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:u8|[uUL])?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])+')
  | (?P<number>(?:\d|\.\d)(?:[\w.']|[eEpP][+-])*)
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<punct>""" + _PUNCT_RE + r""")
""", re.VERBOSE | re.DOTALL)

KEYWORDS = frozenset("""
alignas alignof asm auto bool break case catch char char8_t char16_t char32_t class const
consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
delete do double dynamic_cast else enum explicit export extern false float for friend goto if
inline int long mutable namespace new noexcept nullptr operator private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast
struct switch template this thread_local throw true try typedef typeid typename union unsigned
using virtual void volatile wchar_t while
""".split())


@dataclass
class Token:
    kind: str      # ident, number, string, char, punct
    text: str
    start: int     # offset of the first character in the source
    end: int       # offset just past the last one
    line: int      # 1-based
    template: bool = False   # a '<' or '>' (or '>>') that brackets template arguments


def tokens(text):
    """The tokens of text, in order; comments and preprocessor lines dropped."""
    out = []
    pos, line, at_line_start = 0, 1, True
    while pos < len(text):
        if at_line_start:
            m = re.match(r"[ \t]*#", text[pos:pos + 200])
            if m:
                end = pos
                while True:   # the directive and its backslash continuations
                    nl = text.find("\n", end)
                    if nl < 0:
                        end = len(text)
                        break
                    if text[nl - 1] != "\\":
                        end = nl
                        break
                    end = nl + 1
                line += text.count("\n", pos, end)
                pos = end
                continue
        m = _TOKEN.match(text, pos)
        if not m:
            raise ValueError(f"line {line}: cannot read {text[pos:pos + 20]!r}")
        kind = "string" if m.group("string") is not None else m.lastgroup
        piece = m.group(0)
        if kind not in ("space", "comment"):
            out.append(Token(kind, piece, pos, m.end(), line))
        newlines = piece.count("\n")
        line += newlines
        at_line_start = piece == "\n" or (at_line_start and kind == "space")
        pos = m.end()
    return out


# What may stand between a template's brackets: names, numbers and type
# punctuation, but no operator that only an expression would hold.
_TYPE_PUNCT = frozenset(":: , * & ( ) [ ] ... < > >>".split())


def mark_templates(toks):
    """Sets .template on every '<' that opens template arguments and on the
    '>' or '>>' that closes it: a '<' right after a name, or after the
    keyword template, whose matching '>' follows before any token that only
    an expression could hold."""
    for i, t in enumerate(toks):
        if t.text != "<" or i == 0:
            continue
        before = toks[i - 1]
        if before.kind != "ident" or (before.text in KEYWORDS and before.text not in (
                "template", "static_cast", "const_cast", "reinterpret_cast", "dynamic_cast")):
            continue
        if i >= 2 and toks[i - 2].text == "operator":
            continue
        depth, j = 1, i + 1
        while j < len(toks) and depth > 0:
            u = toks[j]
            if u.kind in ("ident", "number") or u.text in _TYPE_PUNCT:
                depth += {"<": 1, ">": -1, ">>": -2}.get(u.text, 0)
                j += 1
            else:
                break
        if depth <= 0:
            t.template = True
            depth = 1
            for u in toks[i + 1:j]:
                if u.text in ("<", ">", ">>"):
                    u.template = True

