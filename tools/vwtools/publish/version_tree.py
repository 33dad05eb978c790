"""The version tree of a small operation log, drawn as a PDF picture.

Reads the log the way the query programs do (a join makes the next node a
child of the current one, a query hangs at the current node, any other code
returns to the node current after operation j, an unwritten j to node 0) and
lays the tree out top-down: leaves in walk order one column apart, every
inner node above the middle of its children.  Each edge is labelled with its
join, each node with its queries (and their answers when given).  For
statements and notes, so it refuses logs of more than MAX_NODES nodes.
"""

from .pdf_picture import Picture, text_width

MAX_NODES = 40
_R = 11          # node radius
_ROW = 62        # vertical distance between levels
_GAP = 28        # least horizontal room between two columns' texts
_SIZE = 9        # font size of the labels


class LogError(ValueError):
    pass


def read_tree(text: str) -> tuple[list[int | None], list[tuple[int, int] | None], list[list[tuple[int, int, int]]]]:
    """(parent, edge, queries) of the log: parent[v] and edge[v] = (x, y)
    for v >= 1, queries[v] = [(slot, x, k), ...] in input order."""
    try:
        nums = [int(t) for t in text.split()]
    except ValueError as e:
        raise LogError(f"not a number: {e}") from None
    if len(nums) < 3:
        raise LogError("the header n q group is incomplete")
    q = nums[1]
    parent, edge, queries = [None], [None], [[]]
    versions = {}
    cur, slot, pos = 0, 0, 3
    for i in range(1, q + 1):
        code = nums[pos] if pos < len(nums) else None
        if code is None or pos + (3 if code in (1, 2) else 2) > len(nums):
            raise LogError(f"operation {i} of {q} is cut short")
        if code == 1:
            queries[cur].append((slot, nums[pos + 1], nums[pos + 2]))
            slot += 1
            pos += 3
        elif code == 2:
            parent.append(cur)
            edge.append((nums[pos + 1], nums[pos + 2]))
            queries.append([])
            cur = len(parent) - 1
            pos += 3
            if cur > MAX_NODES:
                raise LogError(f"more than {MAX_NODES} version nodes: too big to draw")
        else:
            cur = versions.get(nums[pos + 1], 0)
            pos += 2
        versions[i] = cur
    return parent, edge, queries


def _labels(v, edge, queries, answers):
    lines = []
    for slot, x, k in queries[v]:
        s = f"query {x} {k}"
        if answers is not None and slot < len(answers):
            s += f" -> {answers[slot]}"
        lines.append(s)
    return lines


def draw(text, answers=None):
    """PDF bytes of the version tree of the log in `text`; `answers`, the
    program's output split into tokens, labels each query with its answer."""
    parent, edge, queries = read_tree(text)
    count = len(parent)
    children = [[] for _ in range(count)]
    for v in range(1, count):
        children[parent[v]].append(v)
    labels = [_labels(v, edge, queries, answers) for v in range(count)]
    # Room each node needs to the right of its centre: its own texts and the
    # label of the edge into it.
    right = [max([_R] + [_R + 4 + text_width(s, _SIZE) for s in labels[v]]
                 + ([4 + text_width(f"join {edge[v][0]} {edge[v][1]}", _SIZE)] if v else []))
             for v in range(count)]
    column = max(right) + _GAP

    x, depth = [0.0] * count, [0] * count
    next_leaf = 0
    order = [(0, False)]
    while order:                  # post-order without recursion
        v, done = order.pop()
        if not done:
            order.append((v, True))
            for c in reversed(children[v]):
                depth[c] = depth[v] + 1
                order.append((c, False))
        elif children[v]:
            x[v] = (x[children[v][0]] + x[children[v][-1]]) / 2
        else:
            x[v] = next_leaf * column
            next_leaf += 1

    levels = max(depth) + 1
    tallest = max(len(l) for l in labels)
    width = (next_leaf - 1) * column + 2 * _R + max(right) + 12
    height = (levels - 1) * _ROW + 2 * _R + 12 + max(0, tallest - 1) * (_SIZE + 2)
    pic = Picture(width, height)
    left, top = _R + 6, height - _R - 6

    def pos(v):
        return left + x[v], top - depth[v] * _ROW

    for v in range(1, count):
        (px, py), (cx, cy) = pos(parent[v]), pos(v)
        dx, dy = cx - px, cy - py
        d = (dx * dx + dy * dy) ** 0.5
        pic.line(px + dx * _R / d, py + dy * _R / d, cx - dx * _R / d, cy - dy * _R / d)
        pic.text((px + cx) / 2 + 4, (py + cy) / 2, f"join {edge[v][0]} {edge[v][1]}", _SIZE)
    for v in range(count):
        cx, cy = pos(v)
        pic.circle(cx, cy, _R)
        pic.text(cx, cy - _SIZE * 0.35, str(v), _SIZE, centred=True)
        for i, s in enumerate(labels[v]):
            pic.text(cx + _R + 4, cy - _SIZE * 0.35 - i * (_SIZE + 2), s, _SIZE)
    return pic.pdf()
