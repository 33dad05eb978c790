// The reader of the input contract (see contract.h): a byte reader that
// keeps the token, line, column and byte of its position for the messages,
// the canonical-number check, and the two grammars on top of it.
#include "contract.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace contract {
namespace {

constexpr std::size_t max_shown = 24;  // characters of a bad token shown

// Names a number of the test in messages: "n", or "operation 3 of 9 (join),
// field y", or "element 4 of 6".  Formatted only when a message is written.
struct place {
  const char* field;
  const char* unit = nullptr;  // "operation" or "element"; null for the header
  long long index = 0, count = 0;
  const char* kind = nullptr;  // "query", "join", "return"
  long long code = 0;

  std::string str() const {
    if (!unit) return field;
    std::string s = std::string(unit) + " " + std::to_string(index) + " of " + std::to_string(count);
    if (kind) {
      s += std::string(" (") + kind;
      if (std::string(kind) == "return") s += ", code " + std::to_string(code);
      s += ")";
    }
    if (*field) s += std::string(", field ") + field;
    return s;
  }
};

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char ch : text) {
    if (ch >= 0x20 && ch < 0x7f) {
      out.push_back(static_cast<char>(ch));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", ch);
      out += hex;
    }
  }
  return out;
}

// What a byte is, in a message about the layout.
std::string describe(int c) {
  switch (c) {
    case EOF: return "the end of the input";
    case ' ': return "a space";
    case '\t': return "a tab";
    case '\n': return "a line feed (LF)";
    case '\r': return "a carriage return (CR)";
    case '\v': return "a vertical tab";
    case '\f': return "a form feed";
  }
  std::string quoted(1, '\'');
  quoted += printable(std::string(1, static_cast<char>(c)));
  return quoted += '\'';
}

class reader {
 public:
  explicit reader(bool strict, std::FILE* from = stdin) : strict_(strict), from_(from) {}

  // Reads the next number, named by `what`, which must lie in lo .. hi
  // (`hi_name` names hi in the message, if given).  In the strict layout the
  // number must start right here and be followed by one space, or by LF
  // when it is the last of its line (`ends_line`).  Its breaches are
  // reported in the order of the bytes: form, range, then what follows it.
  long long next(const place& what, bool ends_line, long long lo = INT32_MIN, long long hi = INT32_MAX,
                 const std::string* hi_name = nullptr) {
    int c = strict_ ? peek() : skip_space();
    if (strict_ && c != EOF && is_space(c)) layout("expected " + what.str() + ", found " + describe(c));
    token_++;
    token_line_ = line_;
    if (c == EOF)
      throw violation(what.str() + ": expected a number at token " + std::to_string(token_) + " (line " +
                      std::to_string(line_) + "), found the end of the input");
    // The token's form is checked as it streams by, so that a long one
    // costs no memory; only its first characters are kept for the message.
    std::string text;
    bool cut = false, canonical = true, negative = false;
    std::size_t length = 0, digits = 0;
    unsigned long long value = 0;
    for (; c != EOF && !is_space(c); advance(), c = peek(), length++) {
      if (text.size() < max_shown)
        text.push_back(static_cast<char>(c));
      else
        cut = true;
      if (length == 0 && c == '-') {
        negative = true;
      } else if (c < '0' || c > '9' || (digits == 1 && value == 0) || (negative && digits == 0 && c == '0')) {
        canonical = false;  // not a digit, a leading zero, "-0"
      } else {
        digits++;
        if (value <= UINT32_MAX) value = value * 10 + static_cast<unsigned>(c - '0');
      }
    }
    auto shown = [&] { return printable(text) + (cut ? "..." : ""); };
    if (!canonical || digits == 0)
      throw violation(where(what) + ": '" + shown() + "' is not an integer in canonical decimal form");
    if (value > (negative ? 2147483648ULL : 2147483647ULL))
      throw violation(where(what) + ": " + shown() + " is outside the 32-bit signed range");
    long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (v < lo) throw violation(where(what) + ": " + std::to_string(v) + " is below " + std::to_string(lo));
    if (v > hi)
      throw violation(where(what) + ": " + std::to_string(v) + " is above " +
                      (hi_name ? *hi_name : std::to_string(hi)));
    if (strict_) {
      if (ends_line && c != '\n')
        layout("expected a line feed (LF) ending line " + std::to_string(line_) + " after " + what.str() +
               ", found " + describe(c));
      // A test cut short right after a number is reported as such by the
      // next read.
      if (!ends_line && c != ' ' && c != EOF)
        layout("expected a single space after " + what.str() + ", found " + describe(c));
      if (c != EOF) advance();
    }
    return v;
  }

  // Fails unless nothing (only whitespace, outside the strict layout) is left.
  void expect_end(const std::string& after) {
    int c = strict_ ? peek() : skip_space();
    if (c == EOF) return;
    if (strict_) layout("expected the end of the input after " + after + ", found " + describe(c));
    token_++;
    std::string text;
    for (; c != EOF && !is_space(c) && text.size() < max_shown; advance(), c = peek())
      text.push_back(static_cast<char>(c));
    throw violation("token " + std::to_string(token_) + " (line " + std::to_string(line_) + "): '" +
                    printable(text) + "' follows " + after + "; nothing may follow it");
  }

  std::string where(const place& what) const {
    return what.str() + " (token " + std::to_string(token_) + ", line " + std::to_string(token_line_) + ")";
  }

 private:
  [[noreturn]] void layout(const std::string& message) const {
    throw violation("line " + std::to_string(line_) + ", column " + std::to_string(column_) + " (byte " +
                    std::to_string(byte_ + 1) + "): " + message);
  }

  int skip_space() {
    int c = peek();
    for (; c != EOF && is_space(c); c = peek()) advance();
    return c;
  }

  int peek() {
    if (pos_ == len_) {
      len_ = std::fread(buf_, 1, sizeof buf_, from_);
      pos_ = 0;
      if (len_ == 0) return EOF;
    }
    return static_cast<unsigned char>(buf_[pos_]);
  }

  // Steps over the byte that peek() returned.
  void advance() {
    if (buf_[pos_++] == '\n')
      line_++, column_ = 1;
    else
      column_++;
    byte_++;
  }

  bool strict_;
  std::FILE* from_;
  char buf_[1 << 16];
  std::size_t pos_ = 0, len_ = 0;
  long long token_ = 0, token_line_ = 1;
  long long line_ = 1, column_ = 1, byte_ = 0;
};

}  // namespace

query_test read_query(bool strict, bool any_k) {
  reader in(strict);
  query_test t;
  long long n = in.next({"n"}, false, 0, max_n);
  long long q = in.next({"q"}, false, 0, max_q);
  t.n = static_cast<int>(n), t.q = static_cast<int>(q);
  t.group = static_cast<int>(in.next({"group"}, true));
  t.ops.reserve(static_cast<std::size_t>(q));
  std::string n_bound = "n = " + std::to_string(n);
  for (long long i = 1; i <= q; i++) {
    long long code = in.next({"code", "operation", i, q}, false);
    auto field = [&](const char* name, const char* kind) { return place{name, "operation", i, q, kind, code}; };
    auto vertex = [&](const place& what, bool ends_line) {
      return static_cast<int>(in.next(what, ends_line, 1, n, &n_bound));
    };
    op o{static_cast<int>(code), 0, 0};
    if (code == 1) {
      o.a = vertex(field("x", "query"), false);
      o.b = static_cast<int>(in.next(field("k", "query"), true, any_k ? INT32_MIN : 1));
    } else if (code == 2) {
      o.a = vertex(field("x", "join"), false);
      o.b = vertex(field("y", "join"), true);
    } else {
      o.a = static_cast<int>(in.next(field("j", "return"), true, 0, max_j));
    }
    t.ops.push_back(o);
  }
  in.expect_end(q > 0 ? "the last operation" : "the header");
  return t;
}

std::vector<int> read_split(bool strict, std::FILE* from) {
  reader in(strict, from);
  long long n = in.next({"n"}, false, 0, max_split_n);
  in.next({"k"}, false);
  in.next({"g"}, true);
  std::vector<int> a(static_cast<std::size_t>(n));
  for (long long i = 1; i <= n; i++) a[static_cast<std::size_t>(i - 1)] = static_cast<int>(in.next({"", "element", i, n}, i == n));
  in.expect_end(n > 0 ? "the last element" : "the header");
  return a;
}

}  // namespace contract
