"""The command prefix that runs a test again as an ordinary user of the
machine (the first with a uid from 1000), for the tests of judge that must
hold for a caller who is not root."""

import os
import pwd
import subprocess


def become(needed):
    """(setpriv prefix, None), or (None, why not): no such user, or one that
    cannot reach the paths needed (executables and readable files)."""
    user = next((u for u in pwd.getpwall() if 1000 <= u.pw_uid < 60000), None)
    if user is None:
        return None, "no ordinary user on this machine to run as (none with a uid from 1000)"
    prefix = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", "--reset-env"]
    check = " && ".join(f'test -{"x" if os.access(p, os.X_OK) else "r"} "${i + 1}"' for i, p in enumerate(needed))
    if subprocess.run(prefix + ["sh", "-c", check, "sh"] + needed).returncode != 0:
        return None, f"{user.pw_name} cannot reach the build or the tests here ({', '.join(needed)})"
    return prefix, None
