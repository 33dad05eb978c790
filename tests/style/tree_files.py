"""The command line of the style checks and the tracked files they read."""
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))


def start(argv, doc, prog, tool, package):
    """(source tree, path of tool) from `prog [SOURCE]`; exits 2 on a usage
    error, 77 (skipped, naming the Debian package) without the tool."""
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(doc.split("\n\n")[2], file=sys.stderr)
        sys.exit(2)
    found = shutil.which(tool)
    if found is None:
        print(f"{prog}: skipped: no {tool} (apt-get install {package})")
        sys.exit(77)
    return os.path.realpath(argv[1] if len(argv) == 2 else ROOT), found


def tracked(source, prog, *patterns):
    """The tracked files of source matching the git pathspecs, relative."""
    r = subprocess.run(["git", "-C", source, "ls-files", "-z", "--"] + list(patterns),
                       capture_output=True, timeout=60)
    if r.returncode != 0:
        sys.exit(f"{prog}: cannot list the tracked files of {source}: "
                 f"{r.stderr.decode(errors='replace').strip()}")
    return sorted(f for f in r.stdout.decode().split("\0") if f)
