"""check's verdict on one output of the split task: whether it is a valid
split of the input's array, or -1 when check's rule proves that the array
has none.  The answer file handed to check says -1, so that a split is
judged on its own and a -1 only by the rule."""
import os
import tempfile

from .. import files
from ..cli import ToolError
from ..proc import run

ACCEPTED, WRONG_ANSWER = 42, 43


def judge(bin_dir: str, data: bytes, output: bytes) -> tuple[bool, str]:
    """(accepted, check's one-line reason) for output on the test data."""
    with tempfile.TemporaryDirectory(prefix="split-check.") as d:
        test, answer = os.path.join(d, "in"), os.path.join(d, "ans")
        files.write(test, data)
        files.write(answer, b"-1\n")
        r = run([os.path.join(bin_dir, "check"), test, answer, d + os.sep, "split"], output)
    reason = r.out.decode(errors="replace").strip().partition(": ")[2]
    if r.status in (ACCEPTED, WRONG_ANSWER) and not r.hung:
        return r.status == ACCEPTED, reason
    raise ToolError(f"check failed on a split test ({r.why()}): {r.err_head()}")
