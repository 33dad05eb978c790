// Storage for the per-node lists of the version tree.
//
// The reader appends to hundreds of thousands of short lists, and through
// the heap every first append and every growth is a malloc.  list_allocator
// hands out storage from large chunks instead (2 MiB, each on a huge page
// where the kernel gives one), one bump of a pointer per request, and keeps
// each node's lists next to those of the nodes read just before it.
// Storage is never given back before the process ends (the lists only grow); what a list leaves behind when it grows is at most as much as
// it holds, so the lists take at most twice their contents.
//
// The sanitizer build takes every list's storage from the heap instead, so
// that a stale pointer into a grown list is still reported.
//
// Cost: allocate() is O(1); deallocate() does nothing.  Verified through the
// lists' users: the front end's tests, the stress and end-to-end tests.
#pragma once

#include <cstddef>
#include <new>

namespace list_arena {

// Returns `bytes` of storage aligned for any list element.
void* take(std::size_t bytes);

}  // namespace list_arena

template <class T>
struct list_allocator {
  using value_type = T;

  list_allocator() noexcept = default;
  template <class U>
  list_allocator(const list_allocator<U>&) noexcept {}

#if defined(__SANITIZE_ADDRESS__)
  T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p); }
#else
  T* allocate(std::size_t count) { return static_cast<T*>(list_arena::take(count * sizeof(T))); }
  void deallocate(T*, std::size_t) noexcept {}
#endif

  friend bool operator==(const list_allocator&, const list_allocator&) noexcept { return true; }
};
