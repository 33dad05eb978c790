"""The fixed rows of the test set: which gen tests it holds and which arrays
it gives shuffle_split, each with the edge it aims at.

A query row is (gen arguments FAMILY SEED [N Q], check, note): check is
"brute" where brute checks the answer too (the quick set holds these),
"full" for a full-size test; the note, when there is one, says which end of
which range the test aims at and lands in tests.txt and the package's .desc.

A split row is (what, note, maker of the input); the maker is either a
function or the gen arguments of a split-* family.  Every split test passes
within a few attempts of the search or has no split at all (answer -1, which
check's rule proves), so no answer depends on the time budget.  The first
SPLIT_QUICK rows make the quick set; the first two are the package's samples.
Rows at the ends of the input contract name its bounds (N, Q, J of the query
task, S of the split task) as the problems' files give them.
"""
from .. import problems

N, Q, J = (problems.of_task("query").bounds[b] for b in ("max_n", "max_q", "max_j"))
S = problems.of_task("split").bounds["max_n"]

QUERY_ROWS = [
    ("small 1", "brute", ""), ("small 2", "brute", ""), ("small 3", "brute", ""),
    ("small 4", "brute", ""),
    ("medium 1", "brute", ""), ("medium 2", "brute", ""),
    ("random 1 2000 2000", "brute", ""), ("branches 1 2000 2000", "brute", ""),
    ("chain 1 2000 2000", "brute", ""), ("merge-chain 1 2000 2000", "brute", ""),
    ("merge-chain 2 2000 2000", "brute", ""), ("blocks 1 20000 2000", "brute", ""),
    ("rejoin 1 300 900", "brute", ""), ("scan 1 20000 2000", "brute", ""),
    ("dead-ends 1 2000 2000", "brute", ""),
    ("join-path 1 2000 2000", "brute", ""), ("interleave 1 2048 3000", "brute", ""),
    ("small 5 1 0", "brute", "the smallest test: one vertex, no operation, no output"),
    (f"small 6 {N} 40", "brute", f"the largest n in a tiny log: vertex numbers up to {N}"),
    ("edge-codes 1", "brute",
     "return codes over all 32 bits, among them 257, 258, 65537 and -255, whose low 8 or 16 "
     "bits read 1 or 2, and INT_MIN + 1; group at its ends"),
    ("edge-codes 2 300 3000", "brute",
     "return codes over all 32 bits; return targets 0, the last operation, any earlier one, "
     f"one not written yet and {J}"),
    ("edge-k 1 2000 5000", "brute",
     "k from 1 to 2^31 - 1 against components of sizes near powers of two: the size, one "
     "more, 2^b plus a rank for b = 8, 12, 13, 16, 19, 20, 24, 30; one component of all "
     "2000 vertices"),
    ("block-counts 1 12000 10000", "brute",
     "one component's count inside one block of 8000 from 1 up to all 8000, with k at the "
     "block's first and last member, one past it and before it"),
    ("random 2 62500 62500", "full", ""), ("random 1", "full", ""), ("branches 1", "full", ""),
    ("chain 1", "full", ""), ("merge-chain 1", "full", ""), ("merge-chain 2", "full", ""),
    ("blocks 1", "full", ""), (f"blocks 2 {N} 100000", "full", ""), ("rejoin 1", "full", ""),
    ("scan 1", "full", ""), ("dead-ends 1", "full", ""),
    ("join-path 1", "full", ""), ("interleave 1", "full", ""),
    (f"scan 2 {N} {Q}", "full",
     "answer slots past 2^18, up to 500491: almost every operation a query"),
    (f"edge-codes 3 {N} {Q}", "full",
     "return codes over all 32 bits at full size: answer slots, vertex numbers and return "
     "targets up to their largest values"),
    (f"edge-k 1 200000 {Q}", "full",
     "a component of all 200000 vertices, past 2^17, and k at its size, one more and 2^b "
     "plus a rank"),
    ("edge-k 2", "full",
     f"n = {N}: component sizes near every power of two up to 2^18 + 1, k up to 2^31 - 1"),
    ("block-counts 1", "full",
     f"every block of n = {N}: one component's count in a block from 1 to 8000, k at the "
     "block's edges"),
    ("connected-inside 1 2000 5000", "brute",
     "joins inside one component of n/2 = 1000 members, and of 999 and 1001, with queries "
     "below: not a join of all n vertices"),
    ("rewalk 1 2000 2000", "brute", ""),
    ("count-undo 1 12000 10000", "brute",
     "a block count at the ends of its bit widths, joined under a larger component, undone and "
     "read again in a later sibling"),
    ("connected-inside 1", "full",
     "joins inside one component of n/2 = 100000 members, and of 99999 and 100001, with queries "
     "below, at full size"),
    (f"connected-inside 2 {N - 1} {Q}", "full",
     f"joins inside one component of n/2 = {(N - 1) // 2} members at the largest even n"),
    ("rewalk 1", "full",
     "two chains of 250275 joins that every branch finds its way through again: too slow for "
     "finds without union by size"),
    ("count-undo 1", "full",
     f"block counts up to 8000 and sizes near 2^13, 2^16, 2^17 in blocks all over n = {N}, "
     "undone and read again in a later sibling"),
    ("connected-sibling 108 2 5", "brute",
     "five operations: the join of 1 and 2, under which connected mode begins, a query below it, "
     "a return, a self-join and a query in that sibling, answered 2 and -1"),
    ("connected-sibling 1 1000 5000", "brute",
     "joins that leave one component of all n vertices, each followed by a sibling at the same "
     "node that joins nothing new and asks past its components' sizes"),
    ("full-blocks 1 9000 10000", "brute", "queries into a block of 8000 that one component fills"),
    ("sibling-joins 1 2000 6000", "brute", "one join of two components of n/2 redone in sibling "
     "after sibling"),
    ("connected-sibling 1", "full",
     "connected mode entered under a branch, then a sibling at the same node with queries past "
     "its components' sizes, at n = 100000: a walk that keeps the mode or the join for the sibling"),
    ("full-blocks 1", "full",
     "430000 queries into 8 blocks of 8000 that one component fills, its union-find tree 15 deep: "
     "too slow for a sweep that scans a full block"),
    ("sibling-joins 1", "full",
     "one join of two components of 100000 redone in 75000 sibling branches: sizes that the undo "
     "must restore, summing past 2^31"),
]


def _values(header, values):
    return (header + "\n" + (values + "\n" if values else "")).encode()


def _array(values, k=0, g=0):
    return lambda: _values(f"{len(values)} {k} {g}", " ".join(str(v) for v in values))


def _each(times, count):
    return [i // times for i in range(count)]


SPLIT_ROWS = [
    ("6 distinct values", "", _array([1, 2, 3, 4, 5, 6])),
    ("two equal pairs, passes in the 26th attempt", "n = 5 with a split",
     _array([1, 2, 3, 2, 3])),
    ("the 32-bit extremes", "",
     _array([-2147483648, 2147483647, 0, -1, 1, 2147483647, -2147483648], 5, -5)),
    ("1000 values, each twice", "", _array(_each(2, 1000))),
    ("1 1 1 2 2 2", "answer -1: n = 6, both values at the bound of 3 copies, so neither can "
     "be the shared one", _array([1, 1, 1, 2, 2, 2])),
    ("128 distinct values", "the smallest n whose low 8 bits, read signed, are negative",
     _array(list(range(1, 129)))),
    ("0 1 1 2 2", "n = 5 that splits only with the 0 in front: a search that compares the "
     "front with the int before the array never finds it", _array([0, 1, 1, 2, 2])),
    (f"{S} distinct values", "",
     _array([i * 7919 % 200237 for i in range(1, S + 1)], 1, 2)),
    (f"{S} values, each twice", "", _array(_each(2, S))),
    ("n = 0", "answer -1: no element at all", _array([], -2147483648, 2147483647)),
    ("n = 1", "answer -1: too few elements", _array([7], 2147483647, -2147483648)),
    ("n = 2", "answer -1: too few elements", _array([1, 2], 5, 5)),
    ("n = 3", "answer -1: too few elements", _array([1, 2, 3])),
    ("n = 4, distinct", "answer -1: one element short of two rings of three",
     _array([4, 3, 2, 1])),
    ("n = 5, one value 3 times", "answer -1: one copy over the bound of 2 for n = 5",
     _array([1, 1, 1, 2, 3])),
    ("n = 5, distinct", "n = 5 with a split, in the first attempt", _array([1, 2, 3, 4, 5])),
    ("n = 5, one value twice", "n = 5 with a split, the pair on different rings",
     _array([1, 1, 2, 3, 4])),
    ("n = 7, one value 5 times", "answer -1: one copy over the bound of 4",
     _array([1, 1, 1, 1, 1, 2, 3])),
    ("n = 7, one value 4 times", "a value at the bound of 4, which cannot be the shared one; "
     "passes in the 43rd attempt", _array([1, 1, 1, 1, 2, 3, 4])),
    ("n = 8, two values 4 times each", "answer -1: every value at the bound of 4",
     _array([1, 1, 1, 1, 2, 2, 2, 2])),
    ("n = 8, values 4, 3 and 1 times", "one value at the bound, one just below it",
     _array([1, 1, 1, 1, 2, 2, 2, 3])),
    ("n = 10, all equal", "answer -1: one value only", _array([7] * 10)),
    ("n = 11, a[0]'s value 5 times", "the first element's value is frequent: the shared "
     "element is often one of its copies; passes in the 6th attempt",
     _array([0] * 5 + list(range(1, 7)))),
    ("n = 27, 13 zeros and 14 distinct values", "splits are rare: in 12 orders of these "
     "values the first one came between the 698th and the 72350th attempt; this order "
     "passes in the 698th", _array([0] * 13 + list(range(1, 15)))),
    (f"{S} values, each 4 times but two", "many equal values at the largest n; passes in "
     "the 12th attempt", _array(_each(4, S - 2) + [60000, 60001])),
    (f"{S} values, two values {S // 2} times each", "answer -1 at the largest n: every value "
     f"at the bound of {S // 2}", _array(_each(S // 2, S))),
    (f"{S} values, one value {S // 2 + 1} times", "answer -1 at the largest n: one copy over "
     "the bound", _array([0] * (S // 2 + 1) + list(range(1, S // 2)))),
]
SPLIT_ROWS += [
    (f"{n} values", "n around 2^7, 2^8, 2^15 or 2^16; 0 and the 32-bit bounds at both ends and "
     "at the first and last split points", ["split-sizes", "1", str(n)])
    for n in (127, 129, 255, 256, 257, 32767, 32768, 32769, 65535, 65536, 65537)]
SPLIT_QUICK = 7
