// Strict validator of test inputs.
//
//   validate query   < test    checks a test of the query programs
//   validate split   < test    checks a test of shuffle_split
//
// Prints "ok" and exits 0 for a valid test.  Otherwise prints one message
// naming the first violation (the number's place: operation and field, or
// token; its line; its value; the bound it breaks) on standard error and
// exits 1.  Usage errors exit 2.  Numbers are whitespace-separated decimal
// integers in canonical form (an optional minus sign, no leading zeros, no
// "-0", no plus sign) within the 32-bit signed range; line breaks carry no
// meaning; nothing but whitespace may follow the last number.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Limits of the query programs' input.
constexpr long long MAX_N = 500555;
constexpr long long MAX_Q = 500554;
constexpr long long MAX_J = 500554;
// Limit of shuffle_split's input.
constexpr long long MAX_SPLIT_N = 200222;

constexpr std::size_t MAX_SHOWN = 24;  // characters of a bad token shown

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "invalid: %s\n", message.c_str());
  std::exit(1);
}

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
      if (std::strcmp(kind, "return") == 0) s += ", code " + std::to_string(code);
      s += ")";
    }
    if (*field) s += std::string(", field ") + field;
    return s;
  }
};

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads whitespace-separated tokens from standard input, keeping the token
// count and the line number for the messages.
class reader {
 public:
  // Reads the next number, named by `what` in messages.
  long long next(const place& what) {
    int c = skip_space();
    token_++;
    if (c == EOF) fail(what.str() + ": expected a number at token " + std::to_string(token_) + " (line " +
                       std::to_string(line_) + "), found the end of the input");
    std::string text;
    bool long_token = false;
    for (; c != EOF && !is_space(c); c = get()) {
      if (text.size() < MAX_SHOWN)
        text.push_back(static_cast<char>(c));
      else
        long_token = true;
    }
    if (c == '\n') pending_newline_ = true;
    long long value = 0;
    if (!parse(text, long_token, value))
      fail(where(what) + ": '" + printable(text) + (long_token ? "..." : "") +
           "' is not an integer in canonical decimal form");
    if (value < INT32_MIN || value > INT32_MAX) fail(where(what) + ": " + text + " is outside the 32-bit signed range");
    return value;
  }

  // Fails unless only whitespace is left.
  void expect_end(const std::string& after) {
    int c = skip_space();
    if (c == EOF) return;
    token_++;
    std::string text;
    for (; c != EOF && !is_space(c) && text.size() < MAX_SHOWN; c = get()) text.push_back(static_cast<char>(c));
    fail("token " + std::to_string(token_) + " (line " + std::to_string(line_) + "): '" + printable(text) +
         "' follows " + after + "; nothing may follow it");
  }

  std::string where(const place& what) const {
    return what.str() + " (token " + std::to_string(token_) + ", line " + std::to_string(line_) + ")";
  }

 private:
  int skip_space() {
    if (pending_newline_) line_++, pending_newline_ = false;
    int c = get();
    while (c != EOF && is_space(c)) {
      if (c == '\n') line_++;
      c = get();
    }
    return c;
  }

  static bool parse(const std::string& text, bool long_token, long long& value) {
    if (long_token || text.empty()) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::size_t digits = text.size() - i;
    if (digits == 0 || digits > 11) return false;
    if (text[i] == '0' && (digits > 1 || i == 1)) return false;  // leading zero, "-0"
    long long v = 0;
    for (std::size_t p = i; p < text.size(); p++) {
      if (text[p] < '0' || text[p] > '9') return false;
      v = v * 10 + (text[p] - '0');
    }
    value = i ? -v : v;
    return true;
  }

  static std::string printable(const std::string& text) {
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

  int get() {
    if (pos_ == len_) {
      len_ = std::fread(buf_, 1, sizeof buf_, stdin);
      pos_ = 0;
      if (len_ == 0) return EOF;
    }
    return static_cast<unsigned char>(buf_[pos_++]);
  }

  char buf_[1 << 16];
  std::size_t pos_ = 0, len_ = 0;
  long long token_ = 0;
  long long line_ = 1;
  bool pending_newline_ = false;
};

void in_range(const reader& in, const place& what, long long value, long long lo, long long hi, const char* lo_name,
              const char* hi_name) {
  if (value < lo) fail(in.where(what) + ": " + std::to_string(value) + " is below " + lo_name);
  if (value > hi) fail(in.where(what) + ": " + std::to_string(value) + " is above " + hi_name);
}

void in_range(const reader& in, const place& what, long long value, long long lo, long long hi) {
  in_range(in, what, value, lo, hi, std::to_string(lo).c_str(), std::to_string(hi).c_str());
}

void validate_query() {
  reader in;
  long long n = in.next({"n"});
  in_range(in, {"n"}, n, 0, MAX_N);
  long long q = in.next({"q"});
  in_range(in, {"q"}, q, 0, MAX_Q);
  in.next({"group"});
  std::string n_bound = "n = " + std::to_string(n);
  for (long long i = 1; i <= q; i++) {
    place op{"code", "operation", i, q};
    long long code = in.next(op);
    auto field = [&](const char* name, const char* kind) { return place{name, "operation", i, q, kind, code}; };
    if (code == 1) {
      in_range(in, field("x", "query"), in.next(field("x", "query")), 1, n, "1", n_bound.c_str());
      in_range(in, field("k", "query"), in.next(field("k", "query")), 1, INT32_MAX);
    } else if (code == 2) {
      in_range(in, field("x", "join"), in.next(field("x", "join")), 1, n, "1", n_bound.c_str());
      in_range(in, field("y", "join"), in.next(field("y", "join")), 1, n, "1", n_bound.c_str());
    } else {
      in_range(in, field("j", "return"), in.next(field("j", "return")), 0, MAX_J);
    }
  }
  in.expect_end(q > 0 ? "the last operation" : "the header");
}

void validate_split() {
  reader in;
  long long n = in.next({"n"});
  in_range(in, {"n"}, n, 0, MAX_SPLIT_N);
  in.next({"k"});
  in.next({"g"});
  for (long long i = 1; i <= n; i++) in.next({"", "element", i, n});
  in.expect_end(n > 0 ? "the last element" : "the header");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "query") != 0 && std::strcmp(argv[1], "split") != 0)) {
    std::fprintf(stderr, "usage: validate query|split < test\n");
    return 2;
  }
  if (std::strcmp(argv[1], "query") == 0)
    validate_query();
  else
    validate_split();
  std::puts("ok");
  return 0;
}
