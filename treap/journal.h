// An undo journal: a stack of records kept in fixed-size chunks.
//
// Records are appended one at a time and replayed newest first down to an
// undo mark (a size taken earlier).  The storage grows a chunk at a time and
// is never moved or copied, so the journal holds at most one chunk more than
// its peak number of records, and growing it never needs the old and the new
// storage at once (as a doubling array would, for a moment three times the
// records).  Chunks are kept across unwinds, so once the journal has reached
// its peak, appending allocates nothing.  A chunk is a little under 256 KiB,
// so that with the heap's own header it fills whole pages.
//
// Cost: push_back and the replay of one record are O(1); no allocation after
// the peak.  Verified by its unit test (unwinds across chunk borders) and by
// the forest's rollback tests.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <class T, std::size_t CHUNK = ((std::size_t(1) << 18) - 16) / sizeof(T)>
class journal {
 public:
  std::size_t size() const { return chunk_ * CHUNK + static_cast<std::size_t>(top_ - begin_); }
  bool empty() const { return size() == 0; }

  void push_back(const T& record) {
    if (top_ == end_) next_chunk();
    *top_++ = record;
  }

  const T& operator[](std::size_t i) const { return chunks_[i / CHUNK][i % CHUNK]; }

  // Hands the records above mark to undo(record), newest first, and drops them.
  template <class F>
  void unwind(std::size_t mark, F&& undo) {
    for (;;) {
      std::size_t base = chunk_ * CHUNK;
      T* stop = mark >= base ? begin_ + (mark - base) : begin_;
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
  void next_chunk() {
    std::size_t next = begin_ ? chunk_ + 1 : 0;
    if (next == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(CHUNK));
    enter(next);
  }

  void enter(std::size_t c) {
    chunk_ = c;
    begin_ = top_ = chunks_[c].get();
    end_ = begin_ + CHUNK;
  }

  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t chunk_ = 0;  // index of the chunk that top_ points into
  T* begin_ = nullptr;
  T* top_ = nullptr;
  T* end_ = nullptr;
};
