#!/usr/bin/env python3
"""Tests of tools/publish/bundle on small source trees made in a temporary folder:
headers expanded once whichever way they are guarded, includes it cannot
expand faithfully refused, macros given with -D defined at the top (bad
ones refused), and the commit named in the header (with or without
uncommitted changes to the bundled files).  That the real programs'
bundles compile alone and behave is checked by the other bundle tests."""

import os
import subprocess
import sys
import tempfile
import unittest

BUNDLE = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools", "publish", "bundle")


def write(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def bundle(root, *sources, includes=("lib",), defines=()):
    out = os.path.join(root, "out", "prog.cpp")
    r = subprocess.run([sys.executable, BUNDLE, "--name", "prog", "--summary", "Sums.", "--root", root,
                        *(f"-I{os.path.join(root, d)}" for d in includes), *(f"-D{d}" for d in defines),
                        "-o", out, *(os.path.join(root, s) for s in sources)], capture_output=True, text=True)
    text = open(out, encoding="utf-8").read() if r.returncode == 0 else None
    return r, text


def flat(text):
    """The text with comment marks and line breaks folded into single spaces."""
    return " ".join(text.replace("//", " ").split())


def code(text):
    """The lines of the bundle after its header comment."""
    return text[text.index("#endif\n") + len("#endif\n"):]


PRAGMA = "// What a.h keeps.\n#pragma once\n#include <vector>\n\nint a();\n"
GUARD = "#ifndef B_H\n#define B_H\n#include <vector>\n// b's own comment\nint b();\n#endif  // B_H\n"


class Expansion(unittest.TestCase):
    def test_each_header_once_and_system_includes_once(self):
        for kind, header in (("pragma once", PRAGMA), ("include guard", GUARD)):
            with self.subTest(kind), tempfile.TemporaryDirectory() as root:
                write(root, {"lib/h.h": header,
                             "lib/one.cpp": '#include "h.h"\n#include <vector>\nint one() { return 1; }\n',
                             "app/main.cpp": '#include "h.h"\n#include <h.h>\n#include <cstdio>\nint main() {}\n'})
                r, text = bundle(root, "lib/one.cpp", "app/main.cpp")
                self.assertEqual(r.returncode, 0, r.stderr)
                body = code(text)
                self.assertEqual(body.count("int a();") + body.count("int b();"), 1)
                self.assertEqual(body.count("#include <vector>"), 1)
                self.assertIn("#include <cstdio>", body)
                self.assertNotIn("#pragma once", body)
                self.assertNotIn('#include "', body)
                self.assertNotIn("\n# 1 ", body)
                self.assertIn("// ---- lib/h.h ----", body)
                self.assertIn("// ---- app/main.cpp ----", body)
                self.assertIn("What a.h keeps." if kind == "pragma once" else "b's own comment", body)

    def test_conditional_include_of_a_header_already_written(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, {"lib/h.h": PRAGMA, "one.cpp": '#include "h.h"\n',
                         "two.cpp": '#if !defined(_WIN32)\n#include "h.h"\nint two();\n#endif\n'})
            r, text = bundle(root, "one.cpp", "two.cpp")
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("#if !defined(_WIN32)\nint two();\n#endif", code(text))

    def test_refused_includes(self):
        table = [
            ("under a condition", {"lib/h.h": PRAGMA,
                                   "main.cpp": '#include <cstdio>\n#if defined(X)\n#include "h.h"\n#endif\n'},
             "main.cpp:3: project header h.h is included under a condition"),
            ("not found", {"lib/h.h": PRAGMA, "main.cpp": '// x\n#include "nowhere.h"\n'},
             "main.cpp:2: nowhere.h is not found"),
        ]
        for what, files, message in table:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write(root, files)
                r, _ = bundle(root, "main.cpp")
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
                self.assertFalse(os.path.exists(os.path.join(root, "out", "prog.cpp")))


class Defines(unittest.TestCase):
    def test_macros_defined_after_ndebug_and_named_in_the_header(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, {"main.cpp": '#include <cstdio>\nint main() { std::puts(FIXED_TASK); }\n'})
            r, text = bundle(root, "main.cpp", includes=(), defines=('FIXED_TASK="split"', "LEVEL=3"))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn('#define NDEBUG\n#endif\n#define FIXED_TASK "split"\n#define LEVEL 3\n', text)
            self.assertIn('made with FIXED_TASK defined as "split", LEVEL defined as 3.', flat(text))
            binary = os.path.join(root, "prog")
            subprocess.run(["g++", "-std=c++20", "-x", "c++", "-", "-o", binary], input=text, text=True, check=True)
            self.assertEqual(subprocess.run([binary], capture_output=True, text=True).stdout, "split\n")

    def test_refused_defines(self):
        for bad in ("FIXED_TASK", "FIXED_TASK=", "2X=1", "A B=1"):
            with self.subTest(bad), tempfile.TemporaryDirectory() as root:
                write(root, {"main.cpp": "int main() {}\n"})
                r, _ = bundle(root, "main.cpp", includes=(), defines=(bad,))
                self.assertEqual(r.returncode, 2)
                self.assertIn("expected NAME=VALUE", r.stderr)
                self.assertFalse(os.path.exists(os.path.join(root, "out", "prog.cpp")))


class Commit(unittest.TestCase):
    def test_commit_and_uncommitted_changes_of_the_bundled_files_only(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, {"lib/h.h": PRAGMA, "main.cpp": '#include "h.h"\nint main() {}\n', "README": "x\n"})
            git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
            for args in (["init", "-q"], ["add", "."], ["commit", "-qm", "c"]):
                subprocess.run(git + args, check=True)
            sha = subprocess.run(git + ["rev-parse", "--short=12", "HEAD"], capture_output=True, text=True,
                                 check=True).stdout.strip()
            _, clean = bundle(root, "main.cpp")
            self.assertIn(f"at commit {sha}:", flat(clean))
            write(root, {"README": "y\n"})
            _, unrelated = bundle(root, "main.cpp")
            self.assertEqual(unrelated, clean)
            write(root, {"lib/h.h": PRAGMA + "int c();\n"})
            _, dirty = bundle(root, "main.cpp")
            self.assertIn(f"at commit {sha} plus uncommitted changes:", flat(dirty))


if __name__ == "__main__":
    unittest.main()
