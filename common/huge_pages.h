// A hint that a large static array be backed by huge pages.
//
// The process-wide arrays of the programs span megabytes, and a big run
// touches them all over: with 4 KiB pages that is thousands of page faults,
// a good part of the run time.  Backed by 2 MiB pages, a few dozen faults
// do.  A small run pays for whole huge pages where it touches an array (a
// few MiB of resident memory); where the kernel has huge pages off, the hint
// changes nothing.
#pragma once

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstddef>
#include <cstdint>

// Asks for huge pages for the 2 MiB-aligned part of [p, p + bytes), which
// must not have been touched yet (pages already present stay as they are).
inline void hint_huge_pages(const void* p, std::size_t bytes) {
  constexpr std::uintptr_t huge = std::uintptr_t(1) << 21;
  std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
  std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(huge - 1);
#if defined(__linux__)
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}
