// Node storage for the order-statistic sets: an allocator that carves tree
// nodes from a pool instead of asking the heap for each one.
//
// Every one of the MAXN sets allocates its header node when it is built,
// during static initialisation, and frees it again at exit.  Through the heap
// that is half a million mallocs before main() and as many frees after it,
// which dominates the run time of a small log.  The pool hands out nodes
// from a zero-initialised static block first (room for MAXN headers plus one
// value node per vertex), then from chunks taken from the heap as the joins
// copy values; freed nodes go onto a free list and are handed out again
// before any fresh storage.  Nothing is given back before the process ends.
//
// Cost: allocate() and deallocate() of one node are O(1), a few pointer
// moves.  The pool keeps its peak number of nodes plus at most one chunk.
// Under AddressSanitizer a freed node is poisoned until it is handed out
// again, so a use after free inside the pool is still reported.  Verified by
// the sets_walk tests (every set back to its own vertex after a walk) and by
// the stress test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "huge_pages.h"
#include "version_log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SETS_POOL_POISON(p, size) ASAN_POISON_MEMORY_REGION(p, size)
#define SETS_POOL_UNPOISON(p, size) ASAN_UNPOISON_MEMORY_REGION(p, size)
#else
#define SETS_POOL_POISON(p, size) ((void)(p), (void)(size))
#define SETS_POOL_UNPOISON(p, size) ((void)(p), (void)(size))
#endif

// The pool of one node type.  All of its state is zero-initialised static
// storage, so it is ready before any dynamic initialiser runs, whatever the
// order in which the translation units are initialised.
template <class T>
class node_pool {
  union cell {
    cell* next;
    alignas(T) unsigned char bytes[sizeof(T)];
  };

 public:
  static constexpr std::size_t STATIC_CELLS = std::size_t(2) * MAXN;
  static constexpr std::size_t CHUNK_CELLS = std::size_t(1) << 16;

  static T* take() {
    cell* c = free_;
    if (c) {
      SETS_POOL_UNPOISON(c, sizeof(cell));
      free_ = c->next;
    } else if (used_ < STATIC_CELLS) {
      if (used_ == 0) hint_huge_pages(block_, sizeof block_);
      c = &block_[used_++];
    } else {
      if (chunk_next_ == chunk_end_) new_chunk();
      c = chunk_next_++;
    }
    return reinterpret_cast<T*>(c);
  }

  static void give_back(T* p) {
    cell* c = reinterpret_cast<cell*>(p);
    c->next = free_;
    free_ = c;
    SETS_POOL_POISON(c, sizeof(cell));
  }

 private:
  // The chunks are never freed.  The first cell of each links to the chunk
  // taken before it, so that every chunk stays reachable from chunks_ until
  // the process ends (a chunk known only through poisoned cells of the free
  // list counts as lost to the sanitizer build's leak check).
  static void new_chunk() {
    cell* c = static_cast<cell*>(::operator new(CHUNK_CELLS * sizeof(cell)));
    c->next = chunks_;
    chunks_ = c;
    chunk_next_ = c + 1;
    chunk_end_ = c + CHUNK_CELLS;
  }

  static cell block_[STATIC_CELLS];
  static std::size_t used_;
  static cell* free_;
  static cell* chunk_next_;
  static cell* chunk_end_;
  static cell* chunks_;
};

// The state, defined here as members of a template may be (one copy for the
// whole program, as an inline variable would be, in C++14 too).
template <class T>
typename node_pool<T>::cell node_pool<T>::block_[node_pool<T>::STATIC_CELLS];
template <class T>
std::size_t node_pool<T>::used_;
template <class T>
typename node_pool<T>::cell* node_pool<T>::free_;
template <class T>
typename node_pool<T>::cell* node_pool<T>::chunk_next_;
template <class T>
typename node_pool<T>::cell* node_pool<T>::chunk_end_;
template <class T>
typename node_pool<T>::cell* node_pool<T>::chunks_;

// A stateless allocator over node_pool, for containers that allocate one
// object at a time (the policy-based tree allocates exactly one node per
// call).  Anything else falls through to the global operator new.
template <class T>
struct pool_allocator {
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  pool_allocator() noexcept = default;
  template <class U>
  pool_allocator(const pool_allocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count == 1) return node_pool<T>::take();
    return static_cast<T*>(::operator new(count * sizeof(T)));
  }

  void deallocate(T* p, std::size_t count) noexcept {
    if (count == 1)
      node_pool<T>::give_back(p);
    else
      ::operator delete(p);
  }

  friend bool operator==(const pool_allocator&, const pool_allocator&) noexcept { return true; }
};
