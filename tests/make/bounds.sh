# Sourced by the shell tests: the bounds of the problems' input contracts as
# the problems' files give them, read through the tools' loader in $bin:
# max_n, max_q of the query task, max_split_n of the split task.
read -r max_n max_q max_split_n < <(PYTHONPATH="$bin" python3 -c '
from vwtools.problems import of_task
q, s = of_task("query").bounds, of_task("split").bounds
print(q["max_n"], q["max_q"], s["max_n"])') && [ -n "$max_split_n" ] ||
  { echo "FAIL cannot read the problems' bounds through $bin/vwtools"; exit 1; }
