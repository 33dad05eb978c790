#!/usr/bin/env python3
"""The pictures of the pages that the tools draw, made again and compared.

docs/img/NAME.png is the version tree of samples/NAME.in with treap_walk's
answers, drawn by version-tree as a PDF and turned into a PNG by pdftoppm
(poppler-utils).  Without --write this draws them in a scratch folder and
fails when a committed picture differs from what the tools draw now; with
--write it replaces the committed ones.

Exit status: 0 the pictures agree (or were written), 1 one differs or could
not be drawn, 2 usage error, 77 pdftoppm is missing (install poppler-utils).
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import tree  # noqa: E402

SAMPLES = ["walkthrough", "forks"]
DPI = "110"
REGENERATE = "python3 tests/docs/pictures.py --write"


def draw(name, source, bin_dir, work):
    """The PNG of one sample's version tree, as bytes."""
    log = os.path.join(source, "samples", name + ".in")
    answers, pdf = os.path.join(work, name + ".out"), os.path.join(work, name + ".pdf")
    with open(log, "rb") as i, open(answers, "wb") as o:
        subprocess.run([os.path.join(bin_dir, "treap_walk")], stdin=i, stdout=o, check=True)
    subprocess.run([os.path.join(bin_dir, "version-tree"), log, "--answers", answers, "-o", pdf], check=True)
    subprocess.run(["pdftoppm", "-png", "-r", DPI, "-singlefile", pdf, os.path.join(work, name)], check=True)
    with open(os.path.join(work, name + ".png"), "rb") as f:
        return f.read()


def main():
    p = tree.parser("tests/docs/pictures.py", __doc__, REGENERATE)
    p.add_argument("--write", action="store_true", help="replace the committed pictures")
    a = p.parse_args()
    source, bin_dir = tree.folders(a)
    if shutil.which("pdftoppm") is None:
        print("pictures.py: skipped: no pdftoppm (apt-get install poppler-utils)")
        return 77
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for name in SAMPLES:
            target = os.path.join(source, "docs", "img", name + ".png")
            try:
                png = draw(name, source, bin_dir, work)
            except (OSError, subprocess.CalledProcessError) as e:
                print(f"FAIL {name}: could not draw it: {e}")
                failed = True
                continue
            if a.write:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(png)
                print(f"pictures.py: wrote {os.path.relpath(target, source)}")
            elif not os.path.isfile(target) or open(target, "rb").read() != png:
                print(f"FAIL {os.path.relpath(target, source)} is not the version tree that version-tree "
                      f"draws of samples/{name}.in now; run: {REGENERATE}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
