"""The contestants' statements of the two tasks, as LaTeX bodies for
problem_statement/problem.en.tex.

The format shows the samples of data/sample/ itself, after the statement,
so the text only explains them; the query statement includes the pictures
of both samples' version trees (version_tree.pdf and version_tree_2.pdf,
drawn from the samples).  Neither states a limit: the judging system shows
the time limit it derives and the memory limit of problem.yaml.
"""


def query():
    return r"""\problemname{Version Walks}

There are $n$ vertices, numbered $1$ to $n$. At first every vertex forms a
component by itself. You are given a log of $q$ operations, numbered $1$ to
$q$ in the order given, which are applied one after another. Operation $i$
is one of these:
\begin{itemize}
  \item \texttt{1 x k} (a query): print the $k$-th smallest vertex number in
    the component that contains vertex $x$, or $-1$ if that component has
    fewer than $k$ vertices.
  \item \texttt{2 x y} (a join): merge the components that contain $x$ and
    $y$ into one. If $x$ and $y$ already are in one component, nothing
    changes.
  \item \texttt{c j}, for any code $c$ other than $1$ and $2$ (a return): the
    components become exactly what they were right after operation $j$ was
    applied. For $j = 0$, and for every $j \ge i$ (an operation not applied
    yet), they become the initial ones, every vertex alone.
\end{itemize}
So a return undoes every join made after operation $j$, and the operations
after it continue from that state; a later return may come back to a state
before or after it.

\section*{Input}

The first line holds three integers $n$, $q$ and $g$ ($0 \le n \le 500\,555$,
$0 \le q \le 500\,554$, $-2^{31} \le g < 2^{31}$). The number $g$ is a test
group number; ignore it. Each of the next $q$ lines holds one operation, as
described above: an operation code ($-2^{31} \le c < 2^{31}$) and two
integers for a query ($1 \le x \le n$, $1 \le k < 2^{31}$) or a join
($1 \le x, y \le n$), one integer for a return ($0 \le j \le 500\,554$).

\section*{Output}

For every query, in the order of the input, print one line with its answer.
Print nothing else; a log without queries has an empty output.

\section*{Notes}

The pictures show the states as a tree. A circle numbered $v$ is the state
right after the $v$-th join of the log ($0$ is the initial state, every
vertex alone); the line into it, labelled \texttt{join x y}, leads down from
the state that join was applied to. Beside a circle, \texttt{query x k -> a}
is a query asked in that state and its answer $a$.

In the first sample, vertices $1$ and $2$ are joined by operation~1, so
operation~2 finds $\{1, 2\}$ and its second smallest vertex is $2$.
Operation~3 returns to the state after operation~0, where every vertex is
alone, so operation~4 finds vertex $2$ by itself and prints $2$.

\begin{center}
  \includegraphics[width=0.3\textwidth]{version_tree.pdf}
\end{center}

In the second sample the log forks. Operations~1 and~2 join $\{1, 2\}$ and
then $3$ to it (states~1 and~2), and operation~3 finds $3$ as the third
smallest of $\{1, 2, 3\}$. Operation~4 returns to the state after
operation~1, state~1 with $\{1, 2\}$, where operation~5 joins $4$ and $5$
(state~3, a second child of state~1): operation~6 finds $5$, and
operation~7 finds only two vertices in the component of $2$, so it prints
$-1$. Operation~8 returns to the initial state (operation~0), where
operation~9 finds $3$ alone. Operation~10 names operation~12, not applied
yet, so it too returns to the initial state; operation~11 joins $3$ and $5$
there (state~4) and operation~12 prints $3$.

\begin{center}
  \includegraphics[width=0.6\textwidth]{version_tree_2.pdf}
\end{center}
"""


def split():
    return r"""\problemname{Two Rings}

You are given $n$ integers. Arrange all of them on two rings that share one
element: choose one of the numbers as the shared element $s$, and split the
other $n - 1$ into two sequences $a_1, \dots, a_i$ and $b_1, \dots, b_m$ with
$i \ge 2$ and $m \ge 2$. The first ring is $s, a_1, \dots, a_i$ and the second
ring is $s, b_1, \dots, b_m$, each closed back to $s$: on the first ring $s$
is next to $a_1$ and to $a_i$, and $a_j$ is next to $a_{j+1}$; likewise on the
second. No two neighbours on a ring may be equal. Every number of the input
is used exactly once (the shared element counts once).

\section*{Input}

The first line holds three integers $n$, $k$ and $g$ ($0 \le n \le 200\,222$,
$-2^{31} \le k, g < 2^{31}$); ignore $k$ and $g$. The second line holds the
$n$ integers, each at least $-2^{31}$ and below $2^{31}$.

\section*{Output}

If the numbers can be arranged as described, print four lines: the sizes
$i$ and $m$; then $a_1, \dots, a_i$; then $s$; then $b_1, \dots, b_m$, the
numbers of a line separated by spaces. If there are several arrangements,
print any of them. If there is none, print one line with $-1$.

\section*{Notes}

In the first sample the numbers are all different, so any split with at
least two numbers besides $s$ on each ring is right. In the second sample
each ring holds three numbers, each next to the other two, so they must be
different. If $s$ were $2$ or $3$, the other copy of it would be on a ring
with it; so $s = 1$, and each ring gets one $2$ and one $3$.
"""
