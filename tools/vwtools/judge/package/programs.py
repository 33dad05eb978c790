"""A package's programs built by their language: a validator given as one
file or as a folder without build and run scripts becomes a directory
program whose build and run scripts the language gives (the format treats
one file as a folder holding it); a submission becomes one file that
run-limited can copy into its box and run.

Every build runs in the box (dir_program's, or compile_cpp's for a single
C++ file, as judge compiles a .cpp solution).  A submission's runnable
file: a static executable (C, C++, Pascal...); a Python zip application
whose first line names the interpreter; a Java jar behind a line that
starts the JVM (env -S: one exec, no shell, no process created); a script
behind a line naming its interpreter.  A language whose tool is missing
raises Unjudged; a build that fails raises CompileFailed with the first
lines of its messages.  Costs a copy of the program and one boxed build;
verified by tests/judge/check_languages.py and the package tests."""

import os
import shutil
import tempfile
import zipfile
from dataclasses import dataclass

from ..run import shown_text
from ..run.compile import COMPILE_TIMEOUT_S, CompileError, compile_cpp
from ..run.judging import JudgeError
from . import dir_program, languages, package_files

# Languages whose runtime reserves more address space than it uses (the
# format's verifier leaves their memory limit off the address space), or
# starts threads whose stacks, each as large as the stack limit, would
# fill it (Node.js).
NO_ADDRESS_LIMIT = ("java", "kotlin", "scala", "lisp", "javascript")
SINGLE_CPP = (".cpp", ".cc", ".cxx")


class Unjudged(Exception):
    """A program no installed language can build."""


class CompileFailed(Exception):
    """A build that failed: its first lines."""

    def __init__(self, lines):
        super().__init__("\n".join(lines))
        self.lines = lines


@dataclass(frozen=True)
class Runnable:
    command: list          # what run-limited runs (one file)
    language: str          # its language's name
    address_space: bool    # whether the memory limit also bounds the address space
    shown: tuple           # folders the box must show for its runtime


def _language(src):
    lang, files = languages.detect(src)
    if lang is None:
        raise Unjudged("no language of the format has its file endings")
    why = languages.missing(lang)
    if why:
        raise Unjudged(f"{lang.name}: {why}")
    return lang, files


def _stage(src, work, lang, files, with_run):
    """A copy of the program in a folder of its own below work, with build
    (and, with_run, run) scripts written from its language."""
    stage = tempfile.mkdtemp(prefix="prog-", dir=work)
    try:
        if os.path.isdir(src):
            package_files.copy_tree(src, stage)
        else:
            shutil.copy(src, stage)
    except OSError as e:
        raise JudgeError(f"{shown_text.name(src)}: cannot be copied: {e.strerror or e}") from None
    build, run = languages.commands(lang, files)
    scripts = {"build": build} if build else {}
    if with_run:
        scripts["run"] = f'exec {run} "$@"'
    for name, command in scripts.items():
        with open(os.path.join(stage, name), "w") as f:
            f.write(f"#!/bin/sh\n{command}\n")
        os.chmod(os.path.join(stage, name), 0o755)
    return stage


def build_validator(bin_dir, src, work, hidden):
    """dir_program.build of a validator: a folder with a build or run script
    as it is, else (a file, or a folder without them) built by its language;
    Unjudged when none installed builds it."""
    if os.path.isdir(src) and any(os.path.exists(os.path.join(src, n)) for n in ("build", "run")):
        return dir_program.build(bin_dir, src, work, hidden)
    lang, files = _language(src)
    stage = _stage(src, work, lang, files, with_run=True)
    name = os.path.basename(os.path.normpath(src))
    try:
        return dir_program.build(bin_dir, stage, work, hidden, languages.shown(lang), name=name)
    except JudgeError as e:
        raise JudgeError(str(e).replace(stage, src)) from None


def build_submission(bin_dir, src, work, exe, memory_mib, hidden):
    """The Runnable of the submission src (a file or folder), its file at
    exe; raises Unjudged or CompileFailed."""
    lang, files = _language(src)
    if os.path.isfile(src) and src.endswith(SINGLE_CPP):
        try:
            compile_cpp("g++", [src], exe, bin_dir=bin_dir, hidden=hidden)
        except CompileError as e:
            raise CompileFailed(str(e).splitlines()[:20]) from None
        return Runnable([exe], lang.name, True, ())
    shown = languages.shown(lang)
    stage = _stage(src, work, lang, files, with_run=False)
    try:
        built = dir_program.built_folder(bin_dir, stage, work, hidden, shown, seconds=COMPILE_TIMEOUT_S)
    except dir_program.BuildFailed as e:
        raise CompileFailed([e.kind] + shown_text.head(e.messages, 20)) from None
    main = languages.main_file(files)
    if lang.kind == "binary":
        if not os.path.isfile(os.path.join(built, "prog")):
            _no_prog()
        shutil.copy(os.path.join(built, "prog"), exe)
    elif lang.kind == "python":
        _zipapp(built, main, exe, languages.tool_path(lang))
    elif lang.kind == "java":
        java = os.path.join(os.path.dirname(languages.tool_path(lang)), "java")
        _behind(f"/usr/bin/env -S {java} -XX:+UseSerialGC -XX:CICompilerCount=2 -XX:+ReduceSignalUsage -Xss64m "
                f"-Xmx{memory_mib:g}m -jar",
                os.path.join(built, "prog.jar"), exe)
    else:
        interpreter = languages.commands(lang, files)[1].rsplit(" ", 1)[0]
        _behind(interpreter if " " not in interpreter else f"/usr/bin/env -S {interpreter}",
                os.path.join(built, main), exe)
    os.chmod(exe, 0o755)
    return Runnable([exe], lang.name, lang.key not in NO_ADDRESS_LIMIT, shown)


def _no_prog():
    raise CompileFailed(["the build left no program"])


def _zipapp(folder, main, exe, python):
    """A zip application of folder's files, main as __main__.py, behind a
    line naming python."""
    with open(exe, "wb") as f:
        f.write(f"#!{python}\n".encode())
        with zipfile.ZipFile(f, "w") as z:
            for top, _, names in os.walk(folder):
                for n in sorted(names):
                    path = os.path.join(top, n)
                    rel = os.path.relpath(path, folder)
                    if rel == "build" or "__pycache__" in rel.split(os.sep) or not os.path.isfile(path):
                        continue
                    z.write(path, "__main__.py" if rel == main else rel)


def _behind(line, path, exe):
    """exe: a first line #!line, then the file at path."""
    if not os.path.isfile(path):
        _no_prog()
    with open(exe, "wb") as out, open(path, "rb") as f:
        out.write(f"#!{line}\n".encode())
        shutil.copyfileobj(f, out)
