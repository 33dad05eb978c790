// check: the output checker of both tasks, an output validator in the
// calling convention of the open problem-package format.
//
//   check INPUT ANSWER FEEDBACK_DIR MODE < OUTPUT
//
// Exit 42: accepted; 43: wrong answer; either way a one-line reason goes to
// FEEDBACK_DIR/judgemessage.txt and to standard output.  Exit 1: a judge
// error (a file that cannot be read or written, an input or answer file that
// is not one); exit 2: a usage error.  Both with a message on standard error.
//
// MODE query: the output must hold the answer file's integers, token by
// token, each in canonical form.  MODE split: the output must be any valid
// split of the input's array, or -1 when the array has none (split.h decides
// that from the values' counts, whatever the answer file holds).
//
// Reads the output a byte at a time and keeps at most n numbers of it, so
// no output, however long or malformed, costs more than the input does.
// Verified by tests/check: a table of outputs and their verdicts, and the
// split rule against an exhaustive search.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "check/split.h"
#include "check/tokens.h"
#include "cli.h"
#include "contract.h"

namespace {

constexpr int ACCEPTED = 42;
constexpr int WRONG_ANSWER = 43;
constexpr int JUDGE_ERROR = 1;

const char usage_text[] = "usage: check INPUT ANSWER FEEDBACK_DIR query|split < OUTPUT\n";

const char help_text[] =
    "\n"
    "Judges one output of a program, read from standard input, as the output\n"
    "validator of a problem package does.\n"
    "\n"
    "  INPUT         the test's input file\n"
    "  ANSWER        the test's answer file\n"
    "  FEEDBACK_DIR  an existing folder; judgemessage.txt there gets the reason\n"
    "  query         the answers of the query programs: the answer file's\n"
    "                integers, token by token, in canonical form\n"
    "  split         shuffle_split's task: any valid split of the input's array,\n"
    "                or -1 exactly when the array has none\n"
    "\n"
    "  -h, --help    print this help\n"
    "\n"
    "Exit status: 42 accepted, 43 wrong answer (the reason is also printed on\n"
    "standard output), 1 judge error, 2 usage error (both explained on standard\n"
    "error).  Whitespace between tokens is free.\n"
    "\n"
    "Example:\n"
    "  build/release/bin/shuffle_split < t/split/01.in > out\n"
    "  mkdir -p fb && check t/split/01.in t/split/01.ans fb/ split < out; echo $?\n";

[[noreturn]] void judge_error(const std::string& message) {
  std::fprintf(stderr, "check: judge error: %s\n", message.c_str());
  std::exit(JUDGE_ERROR);
}

std::string feedback_dir;

[[noreturn]] void verdict(int status, const std::string& message) {
  const std::string path = feedback_dir + "judgemessage.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) judge_error("cannot write " + path + ": " + std::strerror(errno));
  const bool written = std::fprintf(f, "%s\n", message.c_str()) >= 0;
  if (std::fclose(f) != 0 || !written) judge_error("cannot write " + path);
  std::printf("%s: %s\n", status == ACCEPTED ? "accepted" : "wrong answer", message.c_str());
  std::exit(status);
}

[[noreturn]] void wrong(const std::string& message) { verdict(WRONG_ANSWER, message); }

std::FILE* open_file(const char* path, const char* what) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) judge_error(std::string("cannot read the ") + what + " file " + path + ": " + std::strerror(errno));
  return f;
}

// The next token of the output, after checking that reading did not fail.
check::token output_token(check::token_reader& out) {
  check::token t = out.next();
  if (out.failed()) judge_error("read error on standard input (the output)");
  return t;
}

[[noreturn]] void judge_query(std::FILE* answer_file) {
  check::token_reader answer(answer_file), out(stdin);
  std::uint64_t number = 0;  // answers compared so far
  for (;;) {
    const check::token want = answer.next();
    if (answer.failed()) judge_error("read error in the answer file");
    const check::token got = output_token(out);
    if (want.end) {
      if (got.end) verdict(ACCEPTED, std::to_string(number) + " answers, all right");
      wrong("extra output: token '" + got.shown() + "' after all " + std::to_string(number) + " answers");
    }
    number++;
    if (!check::parse_integer(want).canonical)
      judge_error("the answer file's answer " + std::to_string(number) + " is '" + want.shown() +
                  "', not an integer in canonical form");
    if (got.end) {
      std::uint64_t total = number;
      while (!answer.next().end) total++;
      wrong("the output ends after " + std::to_string(number - 1) + " of " + std::to_string(total) +
            " answers");
    }
    if (!check::parse_integer(got).canonical)
      wrong("answer " + std::to_string(number) + ": '" + got.shown() +
            "' is not an integer in canonical form (expected " + want.text + ")");
    if (got.text != want.text)
      wrong("answer " + std::to_string(number) + ": expected " + want.text + ", found " + got.shown());
  }
}

// Reads the next output token as an integer within [lo, hi], named `what`.
std::int64_t output_number(check::token_reader& out, const std::string& what, std::int64_t lo, std::int64_t hi) {
  const check::token t = output_token(out);
  if (t.end) wrong("the output ends before " + what);
  const check::integer v = check::parse_integer(t);
  if (!v.canonical) wrong(what + ": '" + t.shown() + "' is not an integer in canonical form");
  if (!v.in_range || v.value < lo || v.value > hi)
    wrong(what + ": " + t.shown() + " is outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
  return v.value;
}

void expect_end(check::token_reader& out, const std::string& after) {
  const check::token t = output_token(out);
  if (!t.end) wrong("extra output: token '" + t.shown() + "' after " + after);
}

[[noreturn]] void judge_split(std::FILE* input_file, std::FILE* answer_file) {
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
  if (answer.failed()) judge_error("read error in the answer file");
  if (first.end) judge_error("the answer file is empty");
  const bool answer_has_split = first.text != "-1";

  const std::string none = check::why_no_split(values);
  if (answer_has_split && !none.empty())
    judge_error("the answer file holds a split, but none can exist: " + none);

  check::token_reader out(stdin);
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
  if (!first_size.canonical) wrong("the first ring's size: '" + t.shown() + "' is not an integer in canonical form");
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

}  // namespace

int main(int argc, char** argv) {
  for (int a = 1; a < argc; a++)
    if (is_help(argv[a])) return print_help("check", usage_text, help_text);
  if (argc != 5)
    return usage_error("check", ("want 4 arguments, got " + std::to_string(argc - 1)).c_str(), usage_text);
  const std::string mode = argv[4];
  if (mode != "query" && mode != "split")
    return usage_error("check", ("unknown MODE '" + mode + "', expected query or split").c_str(), usage_text);
  feedback_dir = argv[3];
  if (feedback_dir.empty() || feedback_dir.back() != '/') feedback_dir += '/';
  std::FILE* input_file = open_file(argv[1], "input");
  std::FILE* answer_file = open_file(argv[2], "answer");
  if (mode == "query") judge_query(answer_file);
  judge_split(input_file, answer_file);
}
