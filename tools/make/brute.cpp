// brute: the reference answers for one operation log, by the plainest
// method there is, to check the query programs against.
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
// The test is read by the contract reader that validate uses, so that a
// generator bug does not pass silently as a difference: input outside the
// contract (other than k < 1, which the programs answer) is reported on
// standard error with exit status 3.  A log whose labellings would take more
// than 1 GiB is refused with exit status 4.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "contract.h"

namespace {

constexpr long long max_label_cells = 1LL << 28;

const char usage_text[] = "usage: brute < TEST\n";

const char help_text[] =
    "\n"
    "Answers TEST, a test of the query programs read from standard input, by\n"
    "brute force: it keeps a labelling of the components for every version and\n"
    "scans all n vertices for each query.  Prints one answer a line, as the\n"
    "query programs do (-1 for every k < 1).  Slow and obviously right; for\n"
    "small tests.\n"
    "\n"
    "  -h, --help    print this help and exit\n"
    "\n"
    "Exit status: 0 answered, 1 standard output lost, 2 usage error, 3 the test\n"
    "breaks the input contract (the message names the violation, as validate\n"
    "does), 4 the test is too large to replay (labellings above 1 GiB).\n"
    "\n"
    "Example:\n"
    "  gen small 7 | brute\n";

[[noreturn]] void reject(int status, const std::string& why) {
  std::fprintf(stderr, "brute: %s\n", why.c_str());
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && is_help(argv[1])) return print_help("brute", usage_text, help_text);
  if (argc > 1)
    return usage_error("brute", (std::string("unexpected argument ") + argv[1]).c_str(), usage_text);

  contract::query_test t;
  try {
    t = contract::read_query(false, true);
  } catch (const contract::violation& v) {
    reject(3, std::string("invalid test: ") + v.what());
  }
  long long joins = 0;
  for (const contract::op& o : t.ops) joins += o.code == 2;

  int vertices = t.n;
  if ((joins + 1) * (vertices + 1) > max_label_cells)
    reject(4, "too large to replay (" + std::to_string(joins) + " joins on " + std::to_string(vertices) +
                  " vertices)");

  // label[s][v]: the component label of vertex v + 1 in labelling s.
  std::vector<std::vector<int>> label(1, std::vector<int>(vertices));
  for (int v = 0; v < vertices; v++) label[0][v] = v;
  std::vector<std::size_t> state_of(t.q + 1, 0);
  std::size_t cur = 0;
  std::string out;

  for (long long i = 1; i <= t.q; i++) {
    const contract::op& o = t.ops[i - 1];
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
  return finish_output("brute", 1);
}
