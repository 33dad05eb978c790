// A forest of treaps, one per component, with every write journaled.
//
// Each vertex owns one node of a static block for the whole run: the vertex
// of index i has node t[i] = i + 1, and a node's number is its key.  Links
// are node numbers into that block, 32 bits each, and node 0 stands for
// null: it is never written, so its size 0 is the size of an empty subtree.
// A treap is keyed by vertex number and heap-ordered on priority (held in
// an array of their own, as they never change), smallest signed priority at
// the root; parent links let get_root() climb from any vertex to the root of
// its component.  Before update(), split() or unite() writes a node's size it
// appends a record of that field and its old value to ops1; before it writes
// a link, to ops2.  Rolling back to an undo mark replays both journals newest
// first, so the forest returns to exactly its state at the mark; the replay
// asks for the field of a record some records before it restores it, as the
// fields of a long rollback lie all over the node block.
//
// A record is 5 bytes: the field's place, node number (19 bits) and field
// (2 bits: size, left, right or parent), which is its place in the block
// counted in ints, and the old value (19 bits: a node number or a size).  A
// node is 16 bytes, its four fields and nothing else, plus 4 of priority.
// The journals are nearly all the memory that the treap programs use: a
// chain of 500553 joins journals 36 million records, in chunks of one huge
// page each (journal.h).  Records of 6 bytes and nodes of 24 (the key and
// priority inside) took 45 MiB more there.
//
// Cost: unite() of treaps of sizes m <= n is expected O(m log(n/m + 1)) and
// journals that many records; get_root() and get_kth() are O(depth), expected
// O(log n).  Priorities come from one MT19937 draw per vertex, seed 5489.
// Verified by the forest unit tests (journal records decoded to field, node
// and old value; rollback of random unions) and by the stress test against
// the brute-force reference.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

#include "journal.h"
#include "version_log.h"

// The fields of a node that the journals restore, in the order of a
// record's field number.
struct treap {
  int size;
  int left;
  int right;
  int parent;
};

constexpr unsigned node_ints = sizeof(treap) / sizeof(int);

// One journal record: field at() of the node block held old() before a
// write.  A place is below 2^21 (node * 4 + field) and a value (a size or a
// node number) below 2^19, so both go into one 40-bit word, the place in its
// low 21 bits, kept in five bytes.
class record {
 public:
  static constexpr unsigned place_bits = 21;
  static constexpr unsigned value_bits = 19;

  record() = default;
  record(unsigned at, int old) {
    assert(at < 1u << place_bits && old >= 0 && old < 1 << value_bits);
    std::uint64_t v = at | std::uint64_t(static_cast<unsigned>(old)) << place_bits;
    const std::uint32_t low = static_cast<std::uint32_t>(v);
    std::memcpy(b_, &low, 4);
    b_[4] = static_cast<unsigned char>(v >> 32);
  }
  unsigned at() const { return static_cast<unsigned>(word() & ((1u << place_bits) - 1)); }
  int old() const { return static_cast<int>(word() >> place_bits); }
  // The node number and the field number (0 size, 1 left, 2 right, 3 parent).
  int node() const { return static_cast<int>(at() / node_ints); }
  unsigned field() const { return at() % node_ints; }

 private:
  std::uint64_t word() const {
    std::uint32_t low;
    std::memcpy(&low, b_, 4);
    return low | std::uint64_t(b_[4]) << 32;
  }
  unsigned char b_[5];
};
static_assert(sizeof(record) == 5, "a record is five bytes");
static_assert(node_ints == 4 && (MAXN + 1) * std::uint64_t(node_ints) <= 1u << record::place_bits,
              "a record's place reaches every int of the nodes");
static_assert(MAXN < 1 << record::value_bits, "a record's value holds every vertex number");

// nodes[0] is null; nodes[1 .. n] are the vertices' nodes, prio[v] the
// priority of node v.
extern treap nodes[MAXN + 1];
extern int prio[MAXN + 1];
extern int t[MAXN];
extern journal<record> ops1;
extern journal<record> ops2;
extern std::mt19937 gen;

inline int get_size(int v) { return nodes[v].size; }

inline int get_root(int v) {
  while (nodes[v].parent) v = nodes[v].parent;
  return v;
}

// One step of the descent to the k-th smallest node under v (1 <= k <= size
// of v): 0 when v is that node, else the child to go on from, with k made
// the rank within it.  The side is chosen without a branch: it is a coin
// toss at every level.
inline int kth_step(int v, int& k) {
  const treap& x = nodes[v];
  const int s = get_size(x.left);
  if (k == s + 1) return 0;
  const bool left = k <= s;
  k = left ? k : k - s - 1;
  return left ? x.left : x.right;
}

// Key of the k-th smallest node under v, for 1 <= k <= size of v.
inline int get_kth(int v, int k) {
  while (int next = kth_step(v, k)) v = next;
  return v;
}

// Recomputes the size of the node held in cell and relinks its children to it.
void update(int cell);

// Moves the nodes of v into l (keys < key) and r (keys >= key).  Each cell is
// a link field of a node or a local of the caller that holds null.
void split(int v, int key, int& l, int& r);

// Union of two different treaps (each a root or null); returns its root.
int unite(int a, int b);

// Builds n single-node treaps, drawing one priority per vertex in order.
void build_forest();

// The lengths of both journals.  32 bits each, so that a mark fits in one
// register across the walks' recursive calls: 2^32 records of 5 bytes would
// be 20 GiB, far beyond any memory these programs run in.
struct undo_mark {
  std::uint32_t m1, m2;
};

inline undo_mark take_mark() {
  assert(ops1.size() <= UINT32_MAX && ops2.size() <= UINT32_MAX);
  return {static_cast<std::uint32_t>(ops1.size()), static_cast<std::uint32_t>(ops2.size())};
}

// Restores every field written since the mark: ops1 first, then ops2.
// Out of line: the walks call it once per edge, and inlined its locals would
// swell every frame of their deep recursion.
void roll_back(undo_mark m);

// Answers the query entries [first, last) (answer slot, vertex index x, k):
// ans[slot] becomes the k-th smallest vertex number in the component of x,
// or -1 when the component has fewer than k vertices or k < 1.  The queries
// are taken a group at a time and their climbs (get_root) and descents
// (get_kth) advanced in step, one level of every query of the group per
// round, so that the group's node loads are in flight together instead of
// one after another.  On a full interleave log, whose 238411 queries are
// all asked at one node of a treap of 2^18 nodes, groups of 16 answered
// them in 52-73 ms where one by one took 63-133 ms, timed in the same
// processes (groups of 4 and 32 were no better).
void kth_answers(const entry* first, const entry* last);
