// brute: the reference answers for one operation log, by the plainest
// method there is, to check the query programs against.
//
//   brute           read a test on standard input, print one answer a line
//   brute --check   only check that the test keeps to the input contract
//
// No version tree is built.  The log is replayed in order, keeping the
// component labelling of every state it passes through: a join copies the
// current labelling and relabels one component into the other, a query or a
// return makes no new labelling.  state_of[i] says which labelling is
// current after operation i, so a return to j simply takes state_of[j] --
// the initial labelling when j = 0 or when operation j has not been read yet
// (j >= i).  A query scans vertices 1..n in order and counts the members of
// x's component; the k-th one is the answer, -1 if there are fewer than k
// (and for every k < 1).
//
// Input outside the contract (other than k < 1, which --check rejects too)
// is reported on standard error with exit status 3, so a generator bug does
// not pass silently as a difference.  A log whose labellings would take more
// than 1 GiB is refused with exit status 4.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr long long max_n = 500555;
constexpr long long max_q = 500554;
constexpr long long max_j = 500554;
constexpr long long max_label_cells = 1LL << 28;

[[noreturn]] void reject(int status, const std::string& why) {
  std::fprintf(stderr, "brute: %s\n", why.c_str());
  std::exit(status);
}

// Whitespace-separated decimal ints from the whole of standard input.
struct reader {
  std::string text;
  std::size_t pos = 0;

  reader() {
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) text.append(chunk, got);
  }
  bool at_end() {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) pos++;
    return pos == text.size();
  }
  // The next number; `what` and `op` (0: the header) name it in a complaint.
  long long next(const char* what, long long op) {
    auto where = [&] { return (op > 0 ? "operation " + std::to_string(op) + " " : std::string()) + what; };
    if (at_end()) reject(3, "input ends before " + where());
    std::size_t start = pos;
    bool neg = text[pos] == '-';
    if (neg || text[pos] == '+') pos++;
    long long v = 0;
    std::size_t digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      v = v * 10 + (text[pos++] - '0');
      if (v > 1LL << 32) reject(3, where() + " is not a 32-bit int");
      digits++;
    }
    if (digits == 0 || (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))))
      reject(3, where() + ": not a number: \"" + text.substr(start, pos - start + 1) + "\"");
    if (neg) v = -v;
    if (v < INT_MIN || v > INT_MAX) reject(3, where() + " is not a 32-bit int");
    return v;
  }
};

// Complaint about operation i: "operation i: NAME = V outside LO..HI".
[[noreturn]] void outside(long long i, const char* name, long long v, long long lo, long long hi) {
  reject(3, "operation " + std::to_string(i) + ": " + name + " = " + std::to_string(v) + " outside " +
                std::to_string(lo) + ".." + std::to_string(hi));
}

struct op {
  long long code, a, b;
};

}  // namespace

int main(int argc, char** argv) {
  bool check_only = argc == 2 && std::strcmp(argv[1], "--check") == 0;
  if (argc > 2 || (argc == 2 && !check_only)) {
    std::fprintf(stderr, "usage: brute [--check] < test\n");
    return 2;
  }

  reader in;
  long long n = in.next("n", 0), q = in.next("q", 0);
  in.next("group", 0);
  if (n > max_n) reject(3, "n = " + std::to_string(n) + " is above " + std::to_string(max_n));
  if (q > max_q) reject(3, "q = " + std::to_string(q) + " is above " + std::to_string(max_q));
  if (q < 0) q = 0;

  std::vector<op> log(q + 1);
  long long joins = 0;
  for (long long i = 1; i <= q; i++) {
    op& o = log[i];
    o.code = in.next("code", i);
    if (o.code == 1) {
      o.a = in.next("x", i), o.b = in.next("k", i);
      if (o.a < 1 || o.a > n) outside(i, "x", o.a, 1, n);
      if (check_only && o.b < 1) reject(3, "operation " + std::to_string(i) + ": k = " + std::to_string(o.b) + " below 1");
    } else if (o.code == 2) {
      o.a = in.next("x", i), o.b = in.next("y", i);
      if (o.a < 1 || o.a > n) outside(i, "x", o.a, 1, n);
      if (o.b < 1 || o.b > n) outside(i, "y", o.b, 1, n);
      joins++;
    } else {
      o.a = in.next("j", i);
      if (o.a < 0 || o.a > max_j) outside(i, "j", o.a, 0, max_j);
    }
  }
  if (!in.at_end()) reject(3, "input goes on after operation " + std::to_string(q));
  if (check_only) return 0;

  int vertices = n > 0 ? static_cast<int>(n) : 0;
  if ((joins + 1) * (vertices + 1) > max_label_cells)
    reject(4, "too large to replay (" + std::to_string(joins) + " joins on " + std::to_string(vertices) +
                  " vertices)");

  // label[s][v]: the component label of vertex v + 1 in labelling s.
  std::vector<std::vector<int>> label(1, std::vector<int>(vertices));
  for (int v = 0; v < vertices; v++) label[0][v] = v;
  std::vector<std::size_t> state_of(q + 1, 0);
  std::size_t cur = 0;
  std::string out;

  for (long long i = 1; i <= q; i++) {
    const op& o = log[i];
    if (o.code == 1) {
      const std::vector<int>& lab = label[cur];
      int want = lab[o.a - 1];
      long long answer = -1, seen = 0;
      if (o.b >= 1)
        for (int v = 0; v < vertices; v++)
          if (lab[v] == want && ++seen == o.b) {
            answer = v + 1;
            break;
          }
      out += std::to_string(answer);
      out += '\n';
    } else if (o.code == 2) {
      std::vector<int> lab = label[cur];
      int from = lab[o.b - 1], to = lab[o.a - 1];
      for (int& l : lab)
        if (l == from) l = to;
      label.push_back(std::move(lab));
      cur = label.size() - 1;
    } else {
      long long j = o.a;
      cur = j == 0 || j >= i ? 0 : state_of[j];
    }
    state_of[i] = cur;
  }

  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
