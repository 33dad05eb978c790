// Whitespace-separated tokens of a file, read one byte at a time.
//
// A token is a maximal run of bytes other than space, tab, CR and LF, the
// bytes testlib's readers skip (a vertical tab or form feed is part of a
// token, as there).  Only its first MAX_KEPT bytes are kept (enough for
// every 64-bit integer);
// the rest is counted and dropped, so that a token of any length costs O(1)
// memory and an output of any size or content is read without harm.
//
// Cost: O(1) per byte.  Verified by the table of check's decisions
// (tests/check), which feeds it long, empty, binary and malformed outputs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace check {

constexpr std::size_t MAX_KEPT = 24;

struct token {
  std::string text;      // the first MAX_KEPT bytes
  std::uint64_t length;  // every byte of it
  bool end;              // no token: the file ended
  bool rest_digits;      // every byte after the kept ones is a digit

  bool truncated() const { return length > text.size(); }
  // The token as a message shows it: non-printing bytes as \xNN, long
  // tokens cut with "...".
  std::string shown() const;
};

class token_reader {
 public:
  explicit token_reader(std::FILE* f) : f_(f) {}
  token next();
  // Skips a UTF-8 byte-order mark at the start of the file, as testlib does
  // for an output; the bytes of a partial one stay to be read.
  void skip_bom();
  // The number of tokens read so far (the last one's position).
  std::uint64_t count() const { return count_; }
  // A read error of the file (not its end).
  bool failed() const { return std::ferror(f_) != 0; }

 private:
  int get() { return pos_ < back_.size() ? static_cast<unsigned char>(back_[pos_++]) : std::getc(f_); }

  std::FILE* f_;
  std::uint64_t count_ = 0;
  std::string back_;  // bytes read ahead by skip_bom(), read again first
  std::size_t pos_ = 0;
};

// A canonical decimal integer: an optional "-", then "0" or a digit other
// than 0 followed by digits; no "+", no "-0", no leading zeros.  value is set
// when it fits in 64 bits, -2^63 to 2^63 - 1 (in_range).  testlib's readLong
// takes exactly these tokens.
struct integer {
  bool canonical = false;
  bool in_range = false;
  std::int64_t value = 0;
};

integer parse_integer(const token& t);

inline bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline void token_reader::skip_bom() {
  static const char bom[] = "\xEF\xBB\xBF";
  for (int i = 0; i < 3; i++) {
    const int c = std::getc(f_);
    if (c == EOF) break;
    back_.push_back(static_cast<char>(c));
    if (c != static_cast<unsigned char>(bom[i])) return;
  }
  if (back_.size() == 3) back_.clear();
}

inline token token_reader::next() {
  token t{{}, 0, true, true};
  int c;
  do c = get();
  while (c != EOF && is_space(c));
  if (c == EOF) return t;
  t.end = false;
  count_++;
  for (; c != EOF && !is_space(c); c = get()) {
    if (t.text.size() < MAX_KEPT)
      t.text.push_back(static_cast<char>(c));
    else if (c < '0' || c > '9')
      t.rest_digits = false;
    t.length++;
  }
  return t;
}

inline std::string token::shown() const {
  std::string s;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      s.push_back(static_cast<char>(c));
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      s += buf;
    }
  }
  if (truncated()) s += "... (" + std::to_string(length) + " bytes)";
  return s;
}

inline integer parse_integer(const token& t) {
  integer r;
  if (t.end || (t.truncated() && !t.rest_digits)) return r;
  const std::string& s = t.text;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return r;
  for (std::size_t j = i; j < s.size(); j++)
    if (s[j] < '0' || s[j] > '9') return r;
  if (s[i] == '0' && (s.size() > i + 1 || i == 1)) return r;  // leading zero or "-0"
  r.canonical = true;
  if (t.truncated()) return r;
  // Magnitudes up to 2^63 - 1 fit, and 2^63 with a minus.
  const std::uint64_t limit = UINT64_C(0x7fffffffffffffff) + (i ? 1 : 0);
  std::uint64_t v = 0;
  for (std::size_t j = i; j < s.size(); j++) {
    const unsigned d = static_cast<unsigned>(s[j] - '0');
    if (v > (limit - d) / 10) return r;
    v = v * 10 + d;
  }
  r.in_range = true;
  r.value = i ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  return r;
}

}  // namespace check
