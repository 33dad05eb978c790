// check: the output checker of both tasks, in two calling conventions.
//
//   check INPUT ANSWER FEEDBACK_DIR MODE < OUTPUT    (problem package)
//   check [--task MODE] INPUT OUTPUT ANSWER          (testlib)
//
// Four arguments: the output validator of the open problem-package format.
// Exit 42: accepted; 43: wrong answer; either way a one-line reason goes to
// FEEDBACK_DIR/judgemessage.txt and to standard output.  Exit 1: a judge
// error (a file that cannot be read or written, an input or answer file that
// is not one); exit 2: a usage error.  Both with a message on standard error.
//
// Three arguments: a checker of the testlib conventions, the output read
// from the file OUTPUT.  Exit 0 accepted, 1 wrong answer, 2 presentation
// error (a token that is not an integer in canonical form where one must
// stand), 3 judge failure, with one line on standard error that starts as
// testlib's do ("ok", "wrong answer", "wrong output format", "FAIL").  The
// task is --task, or the one an upload file is made for (FIXED_TASK).
//
// MODE query: the output must hold the answer file's integers, token by
// token, each in canonical form.  MODE split: the output must be any valid
// split of the input's array, or -1 when the array has none (split.h decides
// that from the values' counts, whatever the answer file holds).
//
// Reads the output a byte at a time and keeps at most n numbers of it, so
// no output, however long or malformed, costs more than the input does.
// Verified by tests/check: a table of outputs and their verdicts under both
// conventions, and the split rule against an exhaustive search.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <fcntl.h>
#endif

#include "check/split.h"
#include "check/tokens.h"
#include "cli.h"
#include "contract.h"

namespace {

const char usage_text[] =
    "usage: check INPUT ANSWER FEEDBACK_DIR query|split < OUTPUT\n"
    "       check [--task query|split] INPUT OUTPUT ANSWER\n";

const char help_text[] =
    "\n"
    "Judges one output of a program.  The number of arguments says which\n"
    "calling convention is meant:\n"
    "\n"
    "Four: the output validator of a problem package.  The output is read from\n"
    "standard input.\n"
    "  INPUT         the test's input file\n"
    "  ANSWER        the test's answer file\n"
    "  FEEDBACK_DIR  an existing folder (not \"\"); judgemessage.txt there gets the\n"
    "                reason\n"
    "  Exit status: 42 accepted, 43 wrong answer (the reason is also printed on\n"
    "  standard output), 1 judge error, 2 usage error (both explained on\n"
    "  standard error).\n"
    "\n"
    "Three: a checker of the testlib conventions.  The output is the file OUTPUT.\n"
    "  --task MODE   the task, query or split; needed unless this check was built\n"
    "                for one task (the upload files for testlib systems are)\n"
    "  Exit status: 0 accepted, 1 wrong answer, 2 presentation error (a token that\n"
    "  is not an integer in canonical form where one must stand), 3 judge\n"
    "  failure; one line on standard error says why, starting \"ok\", \"wrong\n"
    "  answer\", \"wrong output format\" or \"FAIL\".  Other argument counts are a\n"
    "  usage error (exit 2).\n"
    "\n"
    "The tasks (MODE):\n"
    "  query         the answers of the query programs: the answer file's\n"
    "                integers, token by token, in canonical form\n"
    "  split         shuffle_split's task: any valid split of the input's array,\n"
    "                or -1 exactly when the array has none\n"
    "\n"
    "  -h, --help    print this help\n"
    "\n"
    "Whitespace between tokens is free.  The answer file's answers must be\n"
    "64-bit integers; a longer token there is a judge error.\n"
    "\n"
    "Examples:\n"
    "  build/release/bin/shuffle_split < t/split/01.in > out\n"
    "  mkdir -p fb && check t/split/01.in t/split/01.ans fb/ split < out; echo $?\n"
    "  check --task split t/split/01.in out t/split/01.ans; echo $?\n"
#ifdef FIXED_TASK
    "\n"
    "This copy is built for the task " FIXED_TASK ": the three-argument form needs\n"
    "no --task.\n"
#endif
    ;

// How a verdict is told: the problem-package convention (feedback folder,
// exit 42 / 43 / 1) or testlib's (standard error, exit 0 / 1 / 2 / 3).
bool testlib = false;
std::string feedback_dir;
const char* output_name = "standard input (the output)";
std::string answer_name;

enum kind { ACCEPTED, WRONG_ANSWER, PRESENTATION_ERROR };

[[noreturn]] void judge_error(const std::string& message) {
  if (testlib) {
    std::fprintf(stderr, "FAIL %s\n", message.c_str());
    std::exit(3);
  }
  std::fprintf(stderr, "check: judge error: %s\n", message.c_str());
  std::exit(1);
}

[[noreturn]] void verdict(kind k, const std::string& message) {
  if (testlib) {
    static const char* const word[] = {"ok", "wrong answer", "wrong output format"};
    std::fprintf(stderr, "%s %s\n", word[k], message.c_str());
    std::exit(k == ACCEPTED ? 0 : k == WRONG_ANSWER ? 1 : 2);
  }
  const std::string path = feedback_dir + "judgemessage.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) judge_error("cannot write " + path + ": " + std::strerror(errno));
  const bool written = std::fprintf(f, "%s\n", message.c_str()) >= 0;
  if (std::fclose(f) != 0 || !written) judge_error("cannot write " + path);
  std::printf("%s: %s\n", k == ACCEPTED ? "accepted" : "wrong answer", message.c_str());
  std::exit(k == ACCEPTED ? 42 : 43);
}

[[noreturn]] void wrong(const std::string& message) { verdict(WRONG_ANSWER, message); }
[[noreturn]] void misformed(const std::string& message) { verdict(PRESENTATION_ERROR, message); }

std::FILE* open_file(const char* path, const char* what) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) judge_error(std::string("cannot read the ") + what + " file " + path + ": " + std::strerror(errno));
  return f;
}

// Makes sure that descriptors 0, 1 and 2 are open before any file is, so
// that a file opened later cannot take the place of a closed standard
// stream; a closed one is given /dev/null.  True when standard input was
// closed.
bool reserve_standard_streams() {
#if defined(_WIN32)
  return false;
#else
  bool stdin_closed = false;
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 0) stdin_closed = true;
    // The lowest free descriptor: fd itself, since the ones below are open.
    if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) std::_Exit(testlib ? 3 : 1);
  }
  return stdin_closed;
#endif
}

// The next token of the output, after checking that reading did not fail.
check::token output_token(check::token_reader& out) {
  check::token t = out.next();
  if (out.failed()) judge_error(std::string("read error on ") + output_name);
  return t;
}

[[noreturn]] void judge_query(std::FILE* output_file, std::FILE* answer_file) {
  check::token_reader answer(answer_file), out(output_file);
  std::uint64_t number = 0;  // answers compared so far
  for (;;) {
    const check::token want = answer.next();
    if (answer.failed()) judge_error("read error in the answer file " + answer_name);
    const check::token got = output_token(out);
    if (want.end) {
      if (got.end) verdict(ACCEPTED, std::to_string(number) + " answers, all right");
      wrong("extra output: token '" + got.shown() + "' after all " + std::to_string(number) + " answers");
    }
    number++;
    const check::integer expected = check::parse_integer(want);
    if (!expected.canonical)
      judge_error("the answer file's answer " + std::to_string(number) + " is '" + want.shown() +
                  "', not an integer in canonical form");
    // Only a token kept whole can be compared whole.
    if (!expected.in_range)
      judge_error("the answer file " + answer_name + " is broken: its answer " + std::to_string(number) + ", " +
                  want.shown() + ", is beyond 64 bits");
    if (got.end) {
      std::uint64_t total = number;
      while (!answer.next().end) total++;
      wrong("the output ends after " + std::to_string(number - 1) + " of " + std::to_string(total) +
            " answers");
    }
    if (!check::parse_integer(got).canonical)
      misformed("answer " + std::to_string(number) + ": '" + got.shown() +
                "' is not an integer in canonical form (expected " + want.text + ")");
    if (got.length != want.length || got.text != want.text)
      wrong("answer " + std::to_string(number) + ": expected " + want.text + ", found " + got.shown());
  }
}

// Reads the next output token as an integer within [lo, hi], named `what`.
std::int64_t output_number(check::token_reader& out, const std::string& what, std::int64_t lo, std::int64_t hi) {
  const check::token t = output_token(out);
  if (t.end) wrong("the output ends before " + what);
  const check::integer v = check::parse_integer(t);
  if (!v.canonical) misformed(what + ": '" + t.shown() + "' is not an integer in canonical form");
  if (!v.in_range || v.value < lo || v.value > hi)
    wrong(what + ": " + t.shown() + " is outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
  return v.value;
}

void expect_end(check::token_reader& out, const std::string& after) {
  const check::token t = output_token(out);
  if (!t.end) wrong("extra output: token '" + t.shown() + "' after " + after);
}

[[noreturn]] void judge_split(std::FILE* input_file, std::FILE* output_file, std::FILE* answer_file) {
  std::vector<int> values;
  try {
    values = contract::read_split(false, input_file);
  } catch (const contract::violation& v) {
    judge_error(std::string("the input file is not a test of the split task: ") + v.what());
  }
  const std::int64_t n = static_cast<std::int64_t>(values.size());

  // Only whether the answer file found a split matters; its split may be any.
  check::token_reader answer(answer_file);
  const check::token first = answer.next();
  if (answer.failed()) judge_error("read error in the answer file " + answer_name);
  if (first.end) judge_error("the answer file is empty");
  const bool answer_has_split = first.text != "-1";

  const std::string none = check::why_no_split(values);
  if (answer_has_split && !none.empty())
    judge_error("the answer file holds a split, but none can exist: " + none);

  check::token_reader out(output_file);
  const check::token t = output_token(out);
  if (t.end) wrong("empty output");
  if (t.text == "-1") {
    expect_end(out, "-1");
    if (!none.empty()) verdict(ACCEPTED, "-1, and no split exists: " + none);
    wrong("-1, but a split exists (" + std::to_string(n) + " elements, no value more than " +
          std::to_string(check::ring_capacity(n)) + " times, one at most " +
          std::to_string(check::ring_capacity(n) - 1) + " times)");
  }
  const check::integer first_size = check::parse_integer(t);
  if (!first_size.canonical)
    misformed("the first ring's size: '" + t.shown() + "' is not an integer in canonical form");
  if (!first_size.in_range || first_size.value < 2 || first_size.value > n - 3)
    wrong("the first ring's size " + t.shown() + " is outside [2, n - 3] for n = " + std::to_string(n));
  const std::int64_t i = first_size.value;
  const std::int64_t m = output_number(out, "the second ring's size", 2, n - 3);
  if (i + m + 1 != n)
    wrong("ring sizes " + std::to_string(i) + " + " + std::to_string(m) + " + 1 make " + std::to_string(i + m + 1) +
          ", not n = " + std::to_string(n));
  std::vector<int> printed(static_cast<std::size_t>(n));
  for (std::int64_t j = 0; j < n; j++)
    printed[static_cast<std::size_t>(j)] = static_cast<int>(
        output_number(out, "number " + std::to_string(j + 1) + " of the split", INT32_MIN, INT32_MAX));
  expect_end(out, "the split's " + std::to_string(n) + " numbers");
  const std::string fault = check::split_fault(values, i, m, printed);
  if (!fault.empty()) wrong(fault);
  if (!none.empty()) judge_error("the output is a valid split, but the rule says none exists: " + none);
  if (!answer_has_split) verdict(ACCEPTED, "a valid split; the answer file says -1 and missed a split");
  verdict(ACCEPTED, "a valid split");
}

bool is_mode(const char* s) { return std::strcmp(s, "query") == 0 || std::strcmp(s, "split") == 0; }

}  // namespace

int main(int argc, char** argv) {
  binary_stdio();
  for (int a = 1; a < argc; a++)
    if (is_help(argv[a])) return print_help("check", usage_text, help_text);
  const char* task = nullptr;
  std::vector<const char*> args;
  for (int a = 1; a < argc; a++) {
    if (std::strcmp(argv[a], "--task") == 0) {
      if (a + 1 == argc) return usage_error("check", "--task needs query or split", usage_text);
      task = argv[++a];
      if (!is_mode(task))
        return usage_error("check", (std::string("unknown --task '") + task + "', expected query or split").c_str(),
                           usage_text);
    } else if (argv[a][0] == '-' && argv[a][1] != '\0') {
      return usage_error("check", (std::string("unknown option ") + argv[a]).c_str(), usage_text);
    } else {
      args.push_back(argv[a]);
    }
  }
  const char *input, *output = nullptr, *answer, *mode;
  if (args.size() == 4) {
    if (task) return usage_error("check", "--task goes with the three-argument form only", usage_text);
    input = args[0], answer = args[1], feedback_dir = args[2], mode = args[3];
    if (!is_mode(mode))
      return usage_error("check", (std::string("unknown MODE '") + mode + "', expected query or split").c_str(),
                         usage_text);
    if (feedback_dir.empty())
      return usage_error("check", "FEEDBACK_DIR is empty; name a folder (. for this one)", usage_text);
    if (feedback_dir.back() != '/') feedback_dir += '/';
  } else if (args.size() == 3) {
    testlib = true;
    input = args[0], output = args[1], answer = args[2];
#ifdef FIXED_TASK
    if (!task) task = FIXED_TASK;
#endif
    if (!task) return usage_error("check", "the three-argument form needs --task query|split", usage_text);
    mode = task;
  } else {
    return usage_error(
        "check", ("want 4 arguments (problem package) or 3 (testlib), got " + std::to_string(args.size())).c_str(),
        usage_text);
  }
  const bool stdin_closed = reserve_standard_streams();
  if (!testlib && stdin_closed) judge_error("standard input is closed: there is no output to judge");
  answer_name = answer;
  std::FILE* input_file = open_file(input, "input");
  std::FILE* answer_file = open_file(answer, "answer");
  std::FILE* output_file = stdin;
  if (output) output_name = output, output_file = open_file(output, "output");
  if (std::strcmp(mode, "query") == 0) judge_query(output_file, answer_file);
  judge_split(input_file, output_file, answer_file);
}
