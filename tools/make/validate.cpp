// validate: checks one test against the input contract of the query
// programs or of shuffle_split (contract.h), for people who prepare tests.
// Prints "ok" and exits 0 for a valid test; otherwise names the first
// violation on standard error and exits 1.  Built with FIXED_TASK (the
// upload files for systems of the testlib conventions), it is the validator
// of one task: MODE may be left out, the layout is always strict, and the
// --testset and --group arguments that such systems pass are ignored.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli.h"
#include "contract.h"

namespace {

const char usage_text[] = "usage: validate [--strict] query|split < TEST\n";

const char help_text[] =
    "\n"
    "Checks TEST, read from standard input, against the input contract of the\n"
    "query programs (query) or of shuffle_split (split): whitespace-separated\n"
    "integers in canonical decimal form within the 32-bit signed range, the\n"
    "limits of every field, nothing after the last number.  Prints \"ok\" and\n"
    "exits 0 for a valid test; otherwise prints one line on standard error\n"
    "naming the first violation (operation and field, token, line, value and\n"
    "the bound it breaks) and exits 1.\n"
    "\n"
    "  query         a test of treap_walk, treap_walk_pruned, sets_walk, block_sweep\n"
    "  split         a test of shuffle_split\n"
    "  --strict      also check the layout of an official test: the header on\n"
    "                a line of its own, then one operation a line (the whole\n"
    "                array on one line for split), one space between numbers,\n"
    "                every line ended by LF, nothing after the last line; a\n"
    "                breach is named by its line, column and byte (from 1)\n"
    "  -h, --help    print this help and exit\n"
    "\n"
    "Exit status: 0 valid, 1 invalid, 2 usage error, 3 standard output lost.\n"
    "\n"
    "Example:\n"
    "  gen small 1 | validate --strict query\n"
#ifdef FIXED_TASK
    "\n"
    "This copy is built for the task " FIXED_TASK " (a validator of the testlib\n"
    "conventions): MODE may be left out, the layout is always checked strictly,\n"
    "and --testset NAME and --group NAME are accepted and ignored.\n"
#endif
    ;

}  // namespace

int main(int argc, char** argv) {
  binary_stdio();  // a CR is a fault of the layout on Windows too
  bool strict = false;
  const char* mode = nullptr;
  const char* fixed = nullptr;
#ifdef FIXED_TASK
  fixed = FIXED_TASK;
  strict = true;
#endif
  for (int i = 1; i < argc; i++) {
    if (is_help(argv[i])) return print_help("validate", usage_text, help_text);
    if (std::strcmp(argv[i], "--strict") == 0) {
      strict = true;
    } else if (fixed && (std::strcmp(argv[i], "--testset") == 0 || std::strcmp(argv[i], "--group") == 0)) {
      if (++i == argc) return usage_error("validate", (std::string(argv[i - 1]) + " needs a name").c_str(), usage_text);
    } else if (argv[i][0] == '-') {
      return usage_error("validate", (std::string("unknown option ") + argv[i]).c_str(), usage_text);
    } else if (mode) {
      return usage_error("validate", "expected one mode, query or split", usage_text);
    } else {
      mode = argv[i];
    }
  }
  if (!mode) mode = fixed;
  if (!mode) return usage_error("validate", "expected a mode, query or split", usage_text);
  bool query = std::strcmp(mode, "query") == 0;
  if (!query && std::strcmp(mode, "split") != 0)
    return usage_error("validate", (std::string("unknown mode ") + mode + ", expected query or split").c_str(),
                       usage_text);
  try {
    if (query)
      contract::read_query(strict, false);
    else
      contract::read_split(strict);
  } catch (const contract::violation& v) {
    std::fprintf(stderr, "invalid: %s\n", v.what());
    return 1;
  }
  std::puts("ok");
  return finish_output("validate", 3);
}
