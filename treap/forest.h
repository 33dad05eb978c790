// A forest of treaps, one per component, with every write journaled.
//
// Each vertex owns one node for the whole run (t[i] for vertex index i, key
// i + 1).  A treap is keyed by vertex number and heap-ordered on priority,
// smallest signed priority at the root; parent links let get_root() climb
// from any vertex to the root of its component.  Before update(), split() or
// unite() writes a node's size it appends (address, old value) to ops1; before
// it writes a link it appends (address, old pointer) to ops2.  Rolling back to
// an undo mark replays both journals newest first, so the forest returns to
// exactly its state at the mark.
//
// Cost: unite() of treaps of sizes m <= n is expected O(m log(n/m + 1)) and
// journals that many records; get_root() and get_kth() are O(depth), expected
// O(log n).  Priorities come from one MT19937 draw per vertex, seed 5489.
// Verified by the forest unit tests (journal records, rollback of random
// unions) and by the stress test against the brute-force reference.
#pragma once

#include <cstddef>
#include <random>
#include <utility>

#include "journal.h"
#include "version_log.h"

struct treap {
  int size;
  int key;
  int priority;
  treap* left;
  treap* right;
  treap* parent;
};

extern treap* t[MAXN];
extern journal<std::pair<int*, int>> ops1;
extern journal<std::pair<treap**, treap*>> ops2;
extern std::mt19937 gen;

inline int get_size(const treap* v) { return v ? v->size : 0; }

inline treap* get_root(treap* v) {
  while (v->parent) v = v->parent;
  return v;
}

// Key of the k-th smallest node under v, for 1 <= k <= v->size.
inline int get_kth(const treap* v, int k) {
  for (;;) {
    int s = get_size(v->left);
    if (k <= s) {
      v = v->left;
    } else if (k == s + 1) {
      return v->key;
    } else {
      k -= s + 1;
      v = v->right;
    }
  }
}

// Recomputes the size of the node held in cell and relinks its children to it.
void update(treap*& cell);

// Moves the nodes of v into l (keys < key) and r (keys >= key).
void split(treap* v, int key, treap*& l, treap*& r);

// Union of two different treaps (each a root or null); returns its root.
treap* unite(treap* a, treap* b);

// Builds n single-node treaps, drawing one priority per vertex in order.
void build_forest();

struct undo_mark {
  std::size_t m1, m2;
};

inline undo_mark take_mark() { return {ops1.size(), ops2.size()}; }

// Restores every field written since the mark: ops1 first, then ops2.
// Out of line: the walks call it once per edge, and inlined its locals would
// swell every frame of their deep recursion.
void roll_back(undo_mark m);

// Answer to a query for the k-th smallest vertex in the component of vertex
// index x: a vertex number, or -1 when the component has fewer than k
// vertices or k < 1.
inline int kth_in_component(int x, int k) {
  const treap* r = get_root(t[x]);
  if (k < 1 || r->size < k) return -1;
  return get_kth(r, k);
}
