#include "forest.h"

#include <cassert>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "huge_pages.h"

// A record names a field by its place among the ints of the block, so a node
// must be four ints and nothing else.
static_assert(std::is_standard_layout<treap>::value && sizeof(treap) == 4 * sizeof(int), "a node is four ints");

// The nodes, one per vertex in vertex order after the null node, in one
// static block, so that they cost no heap call and lie side by side; never
// freed or moved.
alignas(64) treap nodes[MAXN + 1];
int prio[MAXN + 1];
int t[MAXN];
journal<record> ops1;
journal<record> ops2;
std::mt19937 gen;

namespace {

// The place of a node field in the block, and the field at a place.
unsigned place_of(const int& field) {
  std::size_t bytes =
      static_cast<std::size_t>(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(nodes));
  assert(bytes < sizeof nodes);
  return static_cast<unsigned>(bytes / sizeof(int));
}

int& field_at(unsigned at) {
  return *reinterpret_cast<int*>(reinterpret_cast<char*>(nodes) + std::size_t(at) * sizeof(int));
}

void save(journal<record>& j, int& field) { j.push_back({place_of(field), field}); }

// A cell that holds null is not journaled: unite() passes its own locals,
// which are gone by the time the journal is replayed, and they hold null
// until split() has written them once.
void set_cell(int& cell, int value) {
  if (cell) save(ops2, cell);
  cell = value;
}

void restore(const record& r) { field_at(r.at()) = r.old(); }

// The field that a record a little further down the journal restores.
void ask_for(const record& r) { __builtin_prefetch(&field_at(r.at()), 1); }

}  // namespace

void update(int v) {
  if (!v) return;
  treap& x = nodes[v];
  save(ops1, x.size);
  x.size = 1 + get_size(x.left) + get_size(x.right);
  if (x.left) {
    save(ops2, nodes[x.left].parent);
    nodes[x.left].parent = v;
  }
  if (x.right) {
    save(ops2, nodes[x.right].parent);
    nodes[x.right].parent = v;
  }
}

void split(int v, int key, int& l, int& r) {
  if (!v) {
    set_cell(l, 0);
    set_cell(r, 0);
    return;
  }
  treap& x = nodes[v];
  if (v < key) {
    set_cell(l, v);
    split(x.right, key, x.right, r);
  } else {
    set_cell(r, v);
    split(x.left, key, l, x.left);
  }
  update(l);
  update(r);
}

int unite(int a, int b) {
  if (!a) return b;
  if (!b) return a;
  assert(a != b);
  if (prio[a] > prio[b]) std::swap(a, b);
  int l = 0;
  int r = 0;
  split(b, a, l, r);
  treap& x = nodes[a];
  save(ops2, x.left);
  save(ops2, x.right);
  x.left = unite(x.left, l);
  x.right = unite(x.right, r);
  update(a);
  return a;
}

void roll_back(undo_mark m) {
  ops1.unwind(m.m1, restore, ask_for);
  ops2.unwind(m.m2, restore, ask_for);
}

void kth_answers(const entry* first, const entry* last) {
  constexpr std::ptrdiff_t width = 16;
  int v[width];
  int k[width];
  while (first != last) {
    const int m = static_cast<int>(last - first < width ? last - first : width);
    for (int i = 0; i < m; i++) {
      v[i] = t[first[i].second.first];
      k[i] = first[i].second.second;
    }
    for (bool up = true; up;) {
      up = false;
      for (int i = 0; i < m; i++)
        if (int p = nodes[v[i]].parent) {
          v[i] = p;
          up = true;
        }
    }
    // A query that is done has k = 0 and its answer in v: -1, or the key
    // that its descent has reached.
    for (int i = 0; i < m; i++)
      if (k[i] < 1 || get_size(v[i]) < k[i]) {
        v[i] = -1;
        k[i] = 0;
      }
    for (bool down = true; down;) {
      down = false;
      for (int i = 0; i < m; i++) {
        if (!k[i]) continue;
        if (int next = kth_step(v[i], k[i])) {
          v[i] = next;
          down = true;
        } else {
          k[i] = 0;
        }
      }
    }
    for (int i = 0; i < m; i++) ans[first[i].first] = v[i];
    first += m;
  }
}

void build_forest() {
  hint_huge_pages(nodes, sizeof nodes);
  hint_huge_pages(prio, sizeof prio);
  hint_huge_pages(t, sizeof t);
  for (int i = 0; i < n; i++) {
    nodes[i + 1] = treap{1, 0, 0, 0};
    prio[i + 1] = static_cast<int>(gen());
    t[i] = i + 1;
  }
}
