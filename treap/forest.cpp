#include "forest.h"

#include <cassert>

#include "huge_pages.h"

treap* t[MAXN];
journal<std::pair<int*, int>> ops1;
journal<std::pair<treap**, treap*>> ops2;
std::mt19937 gen;

void update(treap*& cell) {
  treap* v = cell;
  if (!v) return;
  ops1.push_back({&v->size, v->size});
  v->size = 1 + get_size(v->left) + get_size(v->right);
  if (v->left) {
    ops2.push_back({&v->left->parent, v->left->parent});
    v->left->parent = v;
  }
  if (v->right) {
    ops2.push_back({&v->right->parent, v->right->parent});
    v->right->parent = v;
  }
}

// A cell that holds null is not journaled: unite() passes its own locals,
// which are gone by the time the journal is replayed.
static void set_cell(treap*& cell, treap* value) {
  if (cell) ops2.push_back({&cell, cell});
  cell = value;
}

void split(treap* v, int key, treap*& l, treap*& r) {
  if (!v) {
    set_cell(l, nullptr);
    set_cell(r, nullptr);
    return;
  }
  if (v->key < key) {
    set_cell(l, v);
    split(v->right, key, v->right, r);
  } else {
    set_cell(r, v);
    split(v->left, key, l, v->left);
  }
  update(l);
  update(r);
}

treap* unite(treap* a, treap* b) {
  if (!a) return b;
  if (!b) return a;
  assert(a != b);
  if (a->priority > b->priority) std::swap(a, b);
  treap* l = nullptr;
  treap* r = nullptr;
  split(b, a->key, l, r);
  ops2.push_back({&a->left, a->left});
  ops2.push_back({&a->right, a->right});
  a->left = unite(a->left, l);
  a->right = unite(a->right, r);
  update(a);
  return a;
}

void roll_back(undo_mark m) {
  ops1.unwind(m.m1, [](const std::pair<int*, int>& r) { *r.first = r.second; });
  ops2.unwind(m.m2, [](const std::pair<treap**, treap*>& r) { *r.first = r.second; });
}

// The nodes, taken one per vertex in vertex order from one static block, so
// that they cost no heap call and lie side by side; never freed or moved.
static treap nodes[MAXN];

void build_forest() {
  hint_huge_pages(nodes, sizeof nodes);
  hint_huge_pages(t, sizeof t);
  for (int i = 0; i < n; i++) {
    nodes[i] = treap{1, i + 1, static_cast<int>(gen()), nullptr, nullptr, nullptr};
    t[i] = &nodes[i];
  }
}
