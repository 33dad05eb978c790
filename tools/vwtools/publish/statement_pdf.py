"""problem_statement/problem.pdf of a package, rendered from its LaTeX
statement (problem.en.tex) and its samples (data/sample/), for judging
systems that show teams a ready statement instead of rendering the LaTeX
themselves (DOMjudge imports only problem.pdf, .html or .txt).

The page is the statement's body under its \\problemname as a title, then
each sample's input and output side by side in typewriter type.  LuaLaTeX
renders it in a temporary folder; the PDF's dates come from
SOURCE_DATE_EPOCH (a fixed date when unset), its trailer ID from the
document's text, and the optional info that names the folder or the TeX
version is left out, so the same package renders to the same bytes (the
package test builds it twice and compares).  One run of LuaLaTeX, about two
seconds.  Without lualatex nothing is written and render() says why.
"""

import hashlib
import os
import shutil
import subprocess
import tempfile

from .. import files

# 1980-01-01, the date the zips' entries carry.
DEFAULT_EPOCH = "315532800"
TIMEOUT_S = 120
# suppressoptionalinfo 15 leaves out the TeX banner, the folder's file name
# and the page info of included PDFs.
PREAMBLE = r"""\documentclass[11pt]{article}
\usepackage[a4paper,margin=2.2cm]{geometry}
\usepackage{graphicx}
\usepackage{fancyvrb}
\usepackage{amsmath}
\usepackage{amssymb}
\pdfvariable suppressoptionalinfo 15
\pdfvariable trailerid {[<%(id)s> <%(id)s>]}
\setlength{\parindent}{0pt}
\setlength{\parskip}{0.6em}
\pagestyle{plain}
\newcommand{\problemname}[1]{{\centering\LARGE\bfseries #1\par}\bigskip}
\begin{document}
"""
# The samples are read verbatim from their files, so no character of a test
# needs escaping.
SAMPLE = r"""
\subsection*{Sample %(n)d}
\begin{minipage}[t]{0.48\textwidth}
\textbf{Input}
\VerbatimInput[frame=single,fontsize=\small]{%(input)s}
\end{minipage}\hfill
\begin{minipage}[t]{0.48\textwidth}
\textbf{Output}
\VerbatimInput[frame=single,fontsize=\small]{%(answer)s}
\end{minipage}
"""


def renderer():
    """The LaTeX command used, or None where it is missing."""
    return shutil.which("lualatex")


def document(body, samples):
    """The whole LaTeX document: body is the statement's text, samples the
    (input, answer) file names of the samples in the rendering folder."""
    tail = "".join(SAMPLE % {"n": i + 1, "input": a, "answer": b} for i, (a, b) in enumerate(samples))
    text = body + ("\n\\section*{Samples}\n" if samples else "") + tail + "\n\\end{document}\n"
    doc_id = hashlib.md5(text.encode("utf-8")).hexdigest().upper()
    return PREAMBLE % {"id": doc_id} + text


def render(pkg):
    """Writes pkg/problem_statement/problem.pdf.  Returns None when written,
    else why not (no LaTeX, or LaTeX's first error)."""
    tex = renderer()
    if tex is None:
        return "no lualatex on PATH"
    st = os.path.join(pkg, "problem_statement")
    with open(os.path.join(st, "problem.en.tex"), encoding="utf-8") as f:
        body = f.read()
    sample_dir = os.path.join(pkg, "data", "sample")
    stems = sorted(n[:-3] for n in os.listdir(sample_dir) if n.endswith(".in")) \
        if os.path.isdir(sample_dir) else []
    with tempfile.TemporaryDirectory(prefix="statement-") as work:
        for name in os.listdir(st):
            if not name.startswith("problem."):
                shutil.copy(os.path.join(st, name), work)
        samples = []
        for stem in stems:
            pair = (f"sample-{stem}.in", f"sample-{stem}.ans")
            for ext, dst in zip((".in", ".ans"), pair):
                shutil.copy(os.path.join(sample_dir, stem + ext), os.path.join(work, dst))
            samples.append(pair)
        with open(os.path.join(work, "problem.tex"), "w", encoding="utf-8") as f:
            f.write(document(body, samples))
        env = dict(os.environ, SOURCE_DATE_EPOCH=os.environ.get("SOURCE_DATE_EPOCH", DEFAULT_EPOCH),
                   FORCE_SOURCE_DATE="1")
        try:
            done = subprocess.run([tex, "-interaction=nonstopmode", "-halt-on-error", "problem.tex"],
                                  cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            return f"lualatex did not finish in {TIMEOUT_S} s"
        pdf = os.path.join(work, "problem.pdf")
        if done.returncode != 0 or not os.path.isfile(pdf):
            errors = [ln for ln in done.stdout.decode(errors="replace").splitlines() if ln.startswith("!")]
            return f"lualatex failed (exit {done.returncode}): {errors[0] if errors else 'no PDF'}"
        with open(pdf, "rb") as f:
            files.write(os.path.join(st, "problem.pdf"), f.read())
    return None
