// A hint that a large static array be backed by huge pages, and storage
// aligned to huge pages for the chunks of the list arena and the journal.
//
// The process-wide arrays of the programs span megabytes, and a big run
// touches them all over: with 4 KiB pages that is thousands of page faults,
// a good part of the run time.  Backed by 2 MiB pages, a few dozen faults
// do.  A small run pays for whole huge pages where it touches an array (a
// few MiB of resident memory); where the kernel has huge pages off, the hint
// changes nothing, and where the platform has no madvise() (Windows) the
// hint is left out.
//
// Aligned storage from the heap (operator new with a 2 MiB alignment) takes
// twice its size of address space in glibc, which maps size plus alignment
// and keeps all of it; under an address-space limit that is room the data
// could have had.  map_huge_aligned() maps the range itself and gives back
// the unaligned ends, so a chunk costs its own size and no more.
#pragma once

#include <cstddef>
#include <cstdint>

#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

constexpr std::size_t HUGE_PAGE_BYTES = std::size_t(1) << 21;

// Asks for huge pages for the 2 MiB-aligned part of [p, p + bytes), which
// must not have been touched yet (pages already present stay as they are).
inline void hint_huge_pages([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t huge = HUGE_PAGE_BYTES;
  std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
  std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(huge - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Storage of `bytes` (a multiple of HUGE_PAGE_BYTES) aligned to a huge page,
// not hinted: it is on huge pages only where the system puts all memory
// there.  Where the address space has no room for the alignment's slack
// (the mapping takes bytes plus a huge page for a moment), the storage is
// mapped unaligned.  Throws std::bad_alloc when it cannot be had.  Given
// back by unmap_huge_aligned(), or never.
inline void* map_aligned_unhinted(std::size_t bytes) {
#if defined(MAP_ANONYMOUS)
  const std::size_t span = bytes + HUGE_PAGE_BYTES;
  void* got = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  void* p;
  if (got == MAP_FAILED) {
    p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
  } else {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(got);
    const std::uintptr_t begin = (start + HUGE_PAGE_BYTES - 1) & ~std::uintptr_t(HUGE_PAGE_BYTES - 1);
    const std::uintptr_t tail = begin + bytes;
    if (begin > start) munmap(got, begin - start);
    if (start + span > tail) munmap(reinterpret_cast<void*>(tail), start + span - tail);
    p = reinterpret_cast<void*>(begin);
  }
#else
  void* p = ::operator new(bytes, std::align_val_t(HUGE_PAGE_BYTES));
#endif
  return p;
}

// The same storage, hinted to be backed by huge pages.
inline void* map_huge_aligned(std::size_t bytes) {
  void* p = map_aligned_unhinted(bytes);
  hint_huge_pages(p, bytes);
  return p;
}

// Gives back storage of `bytes` from map_huge_aligned() or map_aligned_unhinted().
inline void unmap_huge_aligned(void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(MAP_ANONYMOUS)
  munmap(p, bytes);
#else
  ::operator delete(p, std::align_val_t(HUGE_PAGE_BYTES));
#endif
}
