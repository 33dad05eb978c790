// A hint that a large static array be backed by huge pages.
//
// The process-wide arrays of the programs span megabytes, and a big run
// touches them all over: with 4 KiB pages that is thousands of page faults,
// a good part of the run time.  Backed by 2 MiB pages, a few dozen faults
// do.  A small run pays for whole huge pages where it touches an array (a
// few MiB of resident memory); where the kernel has huge pages off, the hint
// changes nothing, and where the platform has no madvise() (Windows) the
// hint is left out.
#pragma once

#include <cstddef>
#include <cstdint>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

// Asks for huge pages for the 2 MiB-aligned part of [p, p + bytes), which
// must not have been touched yet (pages already present stay as they are).
inline void hint_huge_pages([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t huge = std::uintptr_t(1) << 21;
  std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
  std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(huge - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}
