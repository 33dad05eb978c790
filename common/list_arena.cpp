#include "list_arena.h"

#include <cstdint>
#include <new>

#include "huge_pages.h"

namespace list_arena {

namespace {

// One huge page: each chunk is aligned to it and hinted, so that the walks,
// which read the lists all over the tree, stay clear of TLB misses.
constexpr std::size_t CHUNK_BYTES = HUGE_PAGE_BYTES;
constexpr std::size_t ALIGN = alignof(std::max_align_t);

char* next;
char* end;

}  // namespace

void* take(std::size_t bytes) {
  bytes = (bytes + ALIGN - 1) & ~(ALIGN - 1);
  if (static_cast<std::size_t>(end - next) < bytes) {
    // A request larger than a chunk gets storage of its own; the rest of the
    // current chunk stays in use for the requests after it.
    if (bytes > CHUNK_BYTES / 4) return ::operator new(bytes);
    next = static_cast<char*>(map_huge_aligned(CHUNK_BYTES));
    end = next + CHUNK_BYTES;
  }
  void* p = next;
  next += bytes;
  return p;
}

}  // namespace list_arena
