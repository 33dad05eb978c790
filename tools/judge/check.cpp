// check: the output checker of both tasks, in two calling conventions.
//
//   check INPUT ANSWER FEEDBACK_DIR MODE < OUTPUT                  (problem package)
//   check [--task MODE] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]  (testlib)
//
// INPUT ANSWER FEEDBACK_DIR MODE, MODE query or split: the output validator
// of the open problem-package format.  Exit 42: accepted; 43: wrong answer;
// either way a one-line reason goes to FEEDBACK_DIR/judgemessage.txt and to
// standard output.  Exit 1: a judge error (a file that cannot be read or
// written, an input or answer file that is not one); exit 2: a usage error.
// Both with a message on standard error.
//
// Otherwise: a checker of the testlib conventions, the output read from the
// file OUTPUT, called as testlib's checkers are.  Exit 0 accepted, 1 wrong
// answer, 2 presentation error, 3 judge failure, with one line on standard
// error that starts as testlib's do ("ok", "wrong answer", "wrong output
// format", "FAIL"), and the verdict also in RESULT_FILE when one is named
// (check/result_file.h).  The task is --task, or the one an upload file is
// made for (FIXED_TASK).  A copy made for one task also takes the package
// form without MODE (INPUT ANSWER FEEDBACK_DIR, the third a folder), so that
// a reader that drops the package's validator flags still judges that task.
//
// Built with CMS defined (and FIXED_TASK), as CMS compiles a checker: the
// three arguments are INPUT ANSWER OUTPUT, CMS's order; the outcome goes to
// standard output (1.0 accepted, 0.0 otherwise), CMS's stock message to the
// first line of standard error (translate:success or translate:wrong) and
// the reason to a second one (ADMIN_MESSAGE:, for the jury), exit 0; a judge
// failure is exit 1 with its reason on standard error.
//
// Both conventions decide alike; the package one tells a presentation error
// as a wrong answer.  The output is read as testlib's readers read it: a
// byte-order mark at its start skipped, tokens between space, tab, CR and LF;
// every number read as a 64-bit integer (readLong): a token that is not one
// in canonical form, or the output ending where a number must stand, is a
// presentation error, a number that is not the right one a wrong answer.
//
// MODE query, as testlib's ncmp: the output must hold the answer file's
// integers.  The first that differs, or fewer or more of them, is a wrong
// answer; a token after the answers that is not an integer is a
// presentation error.  MODE split: the output must be any valid split of the
// input's array, or -1 when the array has none (split.h decides that from
// the values' counts, whatever the answer file holds).  Tokens after a right
// answer are a presentation error (testlib's "extra information in the
// output file"); after a wrong one, the answer is wrong.
//
// Reads the output a byte at a time and keeps at most n numbers of it, so
// no output, however long or malformed, costs more than the input does.
// Verified by tests/check: a table of outputs and their verdicts under both
// conventions (with testlib's result files), the same table's query cases
// against testlib's own ncmp where a testlib is at hand, and the split rule
// against an exhaustive search.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <fcntl.h>
#endif

#include "check/result_file.h"
#include "check/split.h"
#include "check/tokens.h"
#include "cli.h"
#include "contract.h"

#if defined(CMS) && !defined(FIXED_TASK)
#error "a checker for CMS judges one task: define FIXED_TASK as well"
#endif

namespace {

const char usage_text[] =
    "usage: check INPUT ANSWER FEEDBACK_DIR query|split < OUTPUT\n"
    "       check [--task query|split] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]\n";

const char help_text[] =
    "\n"
    "Judges one output of a program, in one of two calling conventions:\n"
    "\n"
    "INPUT ANSWER FEEDBACK_DIR MODE: the output validator of a problem package.\n"
    "The output is read from standard input.\n"
    "  INPUT         the test's input file\n"
    "  ANSWER        the test's answer file\n"
    "  FEEDBACK_DIR  an existing folder (not \"\"); judgemessage.txt there gets the\n"
    "                reason\n"
    "  MODE          the task, query or split\n"
    "  Exit status: 42 accepted, 43 wrong answer (the reason is also printed on\n"
    "  standard output), 1 judge error, 2 usage error (both explained on\n"
    "  standard error).\n"
    "\n"
    "INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]: a checker of the testlib\n"
    "conventions, called as testlib's checkers are.  The output is the file\n"
    "OUTPUT.  (Four arguments whose last is query or split, with no --task, are\n"
    "the package form above.)\n"
    "  --task MODE   the task, query or split; needed unless this check was built\n"
    "                for one task (the upload files for testlib systems are)\n"
    "  RESULT_FILE   gets the verdict as testlib writes it: the message alone,\n"
    "                or with -appes (or -APPES) an XML line\n"
    "                <?xml version=\"1.0\" encoding=\"windows-1251\"?><result\n"
    "                outcome = \"accepted\">MESSAGE</result>, the outcome\n"
    "                accepted, wrong-answer, presentation-error or fail\n"
    "  --testset NAME, --group NAME\n"
    "                testlib's options, taken and not used\n"
    "  Exit status: 0 accepted, 1 wrong answer, 2 presentation error, 3 judge\n"
    "  failure (a missing or broken answer or input file); one line on standard\n"
    "  error says why, starting \"ok\", \"wrong answer\", \"wrong output format\" or\n"
    "  \"FAIL\".  Other argument counts are a usage error (exit 2).\n"
    "\n"
    "The tasks (MODE):\n"
    "  query         the answers of the query programs, compared as testlib's\n"
    "                ncmp compares: the answer file's integers, in order; a\n"
    "                different one, fewer or more is a wrong answer\n"
    "  split         shuffle_split's task: any valid split of the input's array,\n"
    "                or -1 exactly when the array has none; tokens after a\n"
    "                right answer are a presentation error\n"
    "\n"
    "  -h, --help    print this help\n"
    "\n"
    "The output is read as testlib reads it: a UTF-8 byte-order mark at its\n"
    "start is skipped, tokens are separated by any run of spaces, tabs, CR and\n"
    "LF, and every number must be a 64-bit integer in canonical form (no '+',\n"
    "no leading zero, no \"-0\").  A token that is not one, the output ending\n"
    "where a number must stand, or a missing output file is a presentation\n"
    "error (a wrong answer in the package convention, which has no other).\n"
    "The answer file's answers must be 64-bit integers; anything else there is\n"
    "a judge error.\n"
    "\n"
    "Examples:\n"
    "  build/release/bin/shuffle_split < t/split/01.in > out\n"
    "  mkdir -p fb && check t/split/01.in t/split/01.ans fb/ split < out; echo $?\n"
    "  check --task split t/split/01.in out t/split/01.ans; echo $?\n"
    "  check --task split t/split/01.in out t/split/01.ans result.xml -appes\n"
#ifdef FIXED_TASK
    "\n"
    "This copy is built for the task " FIXED_TASK ": the testlib form needs\n"
    "no --task, and the package form may leave out MODE (INPUT ANSWER\n"
    "FEEDBACK_DIR, the third an existing folder).\n"
#endif
#ifdef CMS
    "\n"
    "Built for CMS: three arguments are INPUT ANSWER OUTPUT (CMS's order), the\n"
    "output read from the file OUTPUT.  Standard output gets the outcome, 1.0\n"
    "accepted or 0.0; standard error gets translate:success or translate:wrong\n"
    "and then ADMIN_MESSAGE: with the reason; exit 0.  A judge failure exits 1\n"
    "with the reason on standard error.\n"
#endif
    ;

// How a verdict is told: the problem-package convention (feedback folder,
// exit 42 / 43 / 1), testlib's (standard error, exit 0 / 1 / 2 / 3, and
// the result file when one is named) or CMS's (outcome on standard output).
bool testlib = false;
bool cms = false;
std::string feedback_dir;
std::string result_file;  // testlib's RESULT_FILE, or empty
bool appes = false;
const char* output_name = "standard input (the output)";
std::string answer_name;

// testlib's exit statuses, in the order of its verdict words.
enum kind { ACCEPTED,
            WRONG_ANSWER,
            PRESENTATION_ERROR,
            FAILURE };

// Tells a testlib verdict: the result file, then the line on standard error.
[[noreturn]] void testlib_exit(kind k, const std::string& message) {
  static const char* const word[] = {"ok", "wrong answer", "wrong output format", "FAIL"};
  if (!result_file.empty() && !check::write_result_file(result_file, appes, k, message)) {
    std::fprintf(stderr, "FAIL cannot write the result file %s: %s (the verdict was: %s %s)\n",
                 result_file.c_str(), std::strerror(errno), word[k], message.c_str());
    std::exit(FAILURE);
  }
  std::fprintf(stderr, "%s %s\n", word[k], message.c_str());
  std::exit(k);
}

// Tells a verdict as CMS reads a checker's: the outcome, then the stock
// message and the reason for the jury.
[[noreturn]] void cms_exit(kind k, const std::string& message) {
  if (k == FAILURE) {
    std::fprintf(stderr, "FAIL %s\n", message.c_str());
    std::exit(1);
  }
  std::printf("%s\n", k == ACCEPTED ? "1.0" : "0.0");
  std::fprintf(stderr, "translate:%s\nADMIN_MESSAGE: %s\n", k == ACCEPTED ? "success" : "wrong", message.c_str());
  std::exit(0);
}

[[noreturn]] void judge_error(const std::string& message) {
  if (cms) cms_exit(FAILURE, message);
  if (testlib) testlib_exit(FAILURE, message);
  std::fprintf(stderr, "check: judge error: %s\n", message.c_str());
  std::exit(1);
}

[[noreturn]] void verdict(kind k, const std::string& message) {
  if (cms) cms_exit(k, message);
  if (testlib) testlib_exit(k, message);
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

// The next token of the answer file; its answers must be 64-bit integers.
// number counts them.
check::token answer_token(check::token_reader& answer, std::uint64_t& number) {
  const check::token t = answer.next();
  if (answer.failed()) judge_error("read error in the answer file " + answer_name);
  if (t.end) return t;
  number++;
  const check::integer v = check::parse_integer(t);
  if (!v.canonical)
    judge_error("the answer file's answer " + std::to_string(number) + " is '" + t.shown() +
                "', not an integer in canonical form");
  if (!v.in_range)
    judge_error("the answer file " + answer_name + " is broken: its answer " + std::to_string(number) + ", " +
                t.shown() + ", is beyond 64 bits");
  return t;
}

// Why t, read where a number must stand, is not a 64-bit integer in
// canonical form; empty when it is one.
std::string not_a_number(const check::token& t) {
  const check::integer v = check::parse_integer(t);
  if (!v.canonical) return t.shown().insert(0, 1, '\'') + "' is not an integer in canonical form";
  if (!v.in_range) return t.shown() + " is beyond 64 bits";
  return "";
}

[[noreturn]] void judge_query(std::FILE* output_file, std::FILE* answer_file) {
  check::token_reader answer(answer_file), out(output_file);
  out.skip_bom();
  std::uint64_t number = 0;  // answers read so far
  for (;;) {
    const check::token want = answer_token(answer, number);
    const check::token got = output_token(out);
    if (want.end) {
      if (got.end) verdict(ACCEPTED, std::to_string(number) + " answers, all right");
      // Every extra token is read as an integer, as ncmp does.
      for (check::token t = got; !t.end; t = output_token(out)) {
        const std::string why = not_a_number(t);
        if (!why.empty())
          misformed("extra output: token " + std::to_string(out.count()) + " after all " + std::to_string(number) +
                    " answers: " + why);
      }
      wrong("extra output: token '" + got.shown() + "' after all " + std::to_string(number) + " answers");
    }
    if (got.end) {
      std::uint64_t total = number;
      while (!answer_token(answer, total).end) {
      }
      wrong("the output ends after " + std::to_string(number - 1) + " of " + std::to_string(total) + " answers");
    }
    const std::string why = not_a_number(got);
    if (!why.empty()) misformed("answer " + std::to_string(number) + ": " + why + " (expected " + want.text + ")");
    if (got.text != want.text)
      wrong("answer " + std::to_string(number) + ": expected " + want.text + ", found " + got.shown());
  }
}

// Reads the next output token as an integer within [lo, hi], named `what`.
std::int64_t output_number(check::token_reader& out, const std::string& what, std::int64_t lo, std::int64_t hi) {
  const check::token t = output_token(out);
  if (t.end) misformed("the output ends before " + what);
  const std::string why = not_a_number(t);
  if (!why.empty()) misformed(what + ": " + why);
  const std::int64_t v = check::parse_integer(t).value;
  if (v < lo || v > hi)
    wrong(what + ": " + t.shown() + " is outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
  return v;
}

// Accepts a right answer that the output ends with; tokens after it are a
// presentation error.
[[noreturn]] void accept_at_end(check::token_reader& out, const std::string& after, const std::string& message) {
  const check::token t = output_token(out);
  if (!t.end) misformed("extra output: token '" + t.shown() + "' after " + after);
  verdict(ACCEPTED, message);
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
  out.skip_bom();
  const std::int64_t i = output_number(out, "the first ring's size", INT64_MIN, INT64_MAX);
  if (i == -1) {
    if (!none.empty()) accept_at_end(out, "-1", "-1, and no split exists: " + none);
    wrong("-1, but a split exists (" + std::to_string(n) + " elements, no value more than " +
          std::to_string(check::ring_capacity(n)) + " times, one at most " +
          std::to_string(check::ring_capacity(n) - 1) + " times)");
  }
  if (i < 2 || i > n - 3)
    wrong("the first ring's size " + std::to_string(i) + " is outside [2, n - 3] for n = " + std::to_string(n));
  const std::int64_t m = output_number(out, "the second ring's size", 2, n - 3);
  if (i + m + 1 != n)
    wrong("ring sizes " + std::to_string(i) + " + " + std::to_string(m) + " + 1 make " + std::to_string(i + m + 1) +
          ", not n = " + std::to_string(n));
  std::vector<int> printed(static_cast<std::size_t>(n));
  for (std::int64_t j = 0; j < n; j++)
    printed[static_cast<std::size_t>(j)] = static_cast<int>(
        output_number(out, "number " + std::to_string(j + 1) + " of the split", INT32_MIN, INT32_MAX));
  const std::string fault = check::split_fault(values, i, m, printed);
  if (!fault.empty()) wrong(fault);
  if (!none.empty()) judge_error("the output is a valid split, but the rule says none exists: " + none);
  accept_at_end(out, "the split's " + std::to_string(n) + " numbers",
                answer_has_split ? "a valid split" : "a valid split; the answer file says -1 and missed a split");
}

bool is_mode(const char* s) { return std::strcmp(s, "query") == 0 || std::strcmp(s, "split") == 0; }
bool is_appes(const char* s) { return std::strcmp(s, "-appes") == 0 || std::strcmp(s, "-APPES") == 0; }

#ifdef FIXED_TASK
bool is_folder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
#endif

// The package form: INPUT ANSWER FEEDBACK_DIR MODE, or, in a copy made for
// one task, INPUT ANSWER FEEDBACK_DIR (an existing folder).
bool package_form(const std::vector<const char*>& args) {
  if (args.size() == 4) return is_mode(args[3]);
#ifdef FIXED_TASK
  return args.size() == 3 && is_folder(args[2]);
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  binary_stdio();
  for (int a = 1; a < argc; a++)
    if (is_help(argv[a])) return print_help("check", usage_text, help_text);
  const char* task = nullptr;
  bool testlib_options = false;  // --testset or --group given
  std::vector<const char*> args;
  for (int a = 1; a < argc; a++) {
    const bool testset = std::strcmp(argv[a], "--testset") == 0, group = std::strcmp(argv[a], "--group") == 0;
    if (std::strcmp(argv[a], "--task") == 0) {
      if (a + 1 == argc) return usage_error("check", "--task needs query or split", usage_text);
      task = argv[++a];
      if (!is_mode(task))
        return usage_error("check", (std::string("unknown --task '") + task + "', expected query or split").c_str(),
                           usage_text);
    } else if (testset || group) {
      if (a + 1 == argc) return usage_error("check", (std::string(argv[a]) + " needs a name").c_str(), usage_text);
      testlib_options = true;
      a++;
    } else if (argv[a][0] == '-' && argv[a][1] != '\0' && !is_appes(argv[a])) {
      return usage_error("check", (std::string("unknown option ") + argv[a]).c_str(), usage_text);
    } else {
      args.push_back(argv[a]);
    }
  }
  const char *input, *output = nullptr, *answer, *mode;
#ifdef CMS
  if (args.size() == 3 && !task && !testlib_options) {
    cms = true;
    input = args[0], answer = args[1], output = args[2], mode = FIXED_TASK;
  } else
#endif
      if (!task && !testlib_options && package_form(args)) {
    input = args[0], answer = args[1], feedback_dir = args[2];
#ifdef FIXED_TASK
    mode = args.size() == 4 ? args[3] : FIXED_TASK;
    if (std::strcmp(mode, FIXED_TASK) != 0)
      return usage_error("check", (std::string("this check is built for the task ") + FIXED_TASK + ", not " + mode).c_str(),
                         usage_text);
#else
    mode = args[3];
#endif
    if (feedback_dir.empty())
      return usage_error("check", "FEEDBACK_DIR is empty; name a folder (. for this one)", usage_text);
    if (feedback_dir.back() != '/') feedback_dir += '/';
  } else if (args.size() >= 3 && args.size() <= 5) {
    testlib = true;
    input = args[0], output = args[1], answer = args[2];
    if (args.size() >= 4) result_file = args[3];
    if (args.size() == 5 && !is_appes(args[4]))
      return usage_error("check", (std::string("the fifth argument is '") + args[4] + "', not -appes").c_str(),
                         usage_text);
    appes = args.size() == 5;
    if (result_file.empty() && args.size() >= 4)
      return usage_error("check", "RESULT_FILE is empty; name a file", usage_text);
#ifdef FIXED_TASK
    if (!task) task = FIXED_TASK;
#endif
    if (!task)
      return usage_error("check",
                         args.size() == 4 ? (std::string("unknown MODE '") + args[3] +
                                             "', expected query or split (or --task for the testlib form)")
                                                .c_str()
                                          : "the testlib form needs --task query|split",
                         usage_text);
    mode = task;
  } else {
    return usage_error("check",
                       ("want 4 arguments (problem package) or 3 to 5 (testlib), got " + std::to_string(args.size()))
                           .c_str(),
                       usage_text);
  }
  const bool stdin_closed = reserve_standard_streams();
  if (!testlib && !cms && stdin_closed) judge_error("standard input is closed: there is no output to judge");
  answer_name = answer;
  // Opened in testlib's order: a missing output is told before a missing
  // answer file.
  std::FILE* input_file = open_file(input, "input");
  std::FILE* output_file = stdin;
  if (output) {
    output_name = output;
    output_file = std::fopen(output, "rb");
    if (!output_file) misformed(std::string("cannot read the output file ") + output + ": " + std::strerror(errno));
  }
  std::FILE* answer_file = open_file(answer, "answer");
  if (std::strcmp(mode, "query") == 0) judge_query(output_file, answer_file);
  judge_split(input_file, output_file, answer_file);
}
