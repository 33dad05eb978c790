// An undo journal: a stack of records kept in fixed-size chunks.
//
// Records are appended one at a time and replayed newest first down to an
// undo mark (a size taken earlier).  The storage grows a chunk at a time and
// is never moved or copied, so the journal holds at most one chunk more than
// its peak number of records, and growing it never needs the old and the new
// storage at once (as a doubling array would, for a moment three times the
// records).  Chunks are kept across unwinds, so once the journal has reached
// its peak, appending allocates nothing.
//
// A chunk is 2 MiB by default, mapped aligned to a huge page but not hinted
// to be backed by one.  The longest journals hold hundreds of megabytes,
// written once and replayed once: huge pages save their page faults but
// nothing of the writes and reads themselves, and where the system has to
// find fresh huge pages they cost more than the faults.  Measured side by
// side on a full join-path log in runs interleaved with the other programs
// (a virtual machine whose kernel hands free memory back to its host), the
// hinted journal took 0.35-0.43 s of system time in most rounds and 0.05 s
// in some, the unhinted one 0.11-0.12 s in every round.  Where the system
// puts all memory on huge pages, the aligned chunks are backed by them.  The
// sanitizer build takes chunks from the heap, so that a write past a chunk
// is reported.
//
// Every chunk after the first is made present in one call when it is taken
// (MADV_POPULATE_WRITE, where the system has it) instead of a page fault
// per 4 KiB page as it fills.  So a journal holds at most one chunk of
// pages not yet written, and the first chunk stays lazy, so that a small
// run touches only the pages it writes.  On a full join-path log that took
// treap_walk from 0.272 to 0.255 s of processor time (medians of 11
// interleaved rounds).
//
// Cost: push_back and the replay of one record are O(1); no allocation after
// the peak.  Verified by its unit test (unwinds across chunk borders) and by
// the forest's rollback tests.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "huge_pages.h"

template <class T, std::size_t CHUNK = HUGE_PAGE_BYTES / sizeof(T)>
class journal {
  static_assert(std::is_trivially_default_constructible<T>::value && std::is_trivially_destructible<T>::value,
                "records are copied in and out of raw chunks");

 public:
  journal() = default;
  journal(const journal&) = delete;
  journal& operator=(const journal&) = delete;
  ~journal() {
    for (T* c : chunks_) release(c);
  }

  std::size_t size() const { return chunk_ * CHUNK + static_cast<std::size_t>(top_ - begin_); }
  bool empty() const { return size() == 0; }

  void push_back(const T& record) {
    if (__builtin_expect(top_ == end_, 0)) next_chunk();
    *top_++ = record;
  }

  const T& operator[](std::size_t i) const { return chunks_[i / CHUNK][i % CHUNK]; }

  // Hands the records above mark to undo(record), newest first, and drops
  // them.
  template <class F>
  void unwind(std::size_t mark, F&& undo) {
    unwind(mark, undo, [](const T&) {});
  }

  // The same, and ahead(record) is shown each record AHEAD records before its undo
  // (within a chunk), so that what undo() will touch can be asked for.
  template <class F, class A>
  void unwind(std::size_t mark, F&& undo, A&& ahead) {
    for (;;) {
      std::size_t base = chunk_ * CHUNK;
      T* stop = mark >= base ? begin_ + (mark - base) : begin_;
      for (; top_ - stop > AHEAD; top_--) {
        ahead(top_[-1 - AHEAD]);
        undo(top_[-1]);
      }
      while (top_ > stop) undo(*--top_);
      if (mark >= base) return;
      enter(chunk_ - 1);
      top_ = end_;
    }
  }

  void clear() {
    if (!chunks_.empty()) enter(0);
  }

 private:
  static constexpr std::ptrdiff_t AHEAD = 16;

  // A chunk's storage: a whole number of huge pages' size.
  static constexpr std::size_t chunk_bytes =
      (CHUNK * sizeof(T) + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;

  // A new chunk; its pages made present at once where now is set.
  static T* take([[maybe_unused]] bool now) {
#if defined(__SANITIZE_ADDRESS__)
    return new T[CHUNK];
#else
    void* c = map_aligned_unhinted(chunk_bytes);
#if defined(MADV_POPULATE_WRITE)
    // Where the call fails (an older kernel), the pages fault in as they fill.
    if (now) madvise(c, chunk_bytes, MADV_POPULATE_WRITE);
#endif
    return static_cast<T*>(c);
#endif
  }

  static void release(T* c) {
#if defined(__SANITIZE_ADDRESS__)
    delete[] c;
#else
    unmap_huge_aligned(c, chunk_bytes);
#endif
  }

  [[gnu::noinline]] void next_chunk() {
    std::size_t next = begin_ ? chunk_ + 1 : 0;
    if (next == chunks_.size()) {
      chunks_.reserve(next + 1);
      chunks_.push_back(take(next > 0));
    }
    enter(next);
  }

  void enter(std::size_t c) {
    chunk_ = c;
    begin_ = top_ = chunks_[c];
    end_ = begin_ + CHUNK;
  }

  std::vector<T*> chunks_;
  std::size_t chunk_ = 0;  // index of the chunk that top_ points into
  T* begin_ = nullptr;
  T* top_ = nullptr;
  T* end_ = nullptr;
};
