// Runs every case of the .cases tables through every query program that is
// built and compares the output byte for byte.  All query programs must print
// the same answers, so one expected output serves them all.
//
// Table format (one file per topic):
//   # comment                 ignored outside the input and expected blocks too
//   == case_name              starts a case; the lines up to "--" are the input
//   --                        the lines after it, up to the next case, are the
//                             expected output (empty: no output at all)
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kPrograms[] = {"treap_walk", "treap_walk_pruned", "sets_walk", "block_sweep"};

struct test_case {
  std::string name;
  std::string input;
  std::string expected;
};

std::vector<test_case> load_cases() {
  std::vector<test_case> cases;
  std::vector<fs::path> files;
  for (const auto& f : fs::directory_iterator(CASES_DIR))
    if (f.path().extension() == ".cases") files.push_back(f.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string line;
    bool in_expected = false;
    while (std::getline(in, line)) {
      if (line.rfind("== ", 0) == 0) {
        cases.push_back({file.stem().string() + "_" + line.substr(3), "", ""});
        in_expected = false;
      } else if (line.empty() || line[0] == '#' || cases.empty()) {
        continue;
      } else if (line == "--") {
        in_expected = true;
      } else {
        std::string& block = in_expected ? cases.back().expected : cases.back().input;
        block.append(line).push_back('\n');
      }
    }
  }
  return cases;
}

// Keeps test names short in listings: a case is shown by its name.
void PrintTo(const test_case& c, std::ostream* os) { *os << c.name; }

struct run_result {
  int status;
  std::string out;
};

// Runs program with input on standard input; returns its exit status (-1 if
// it did not exit normally) and everything it wrote to standard output.
run_result run_program(const fs::path& program, const std::string& input) {
  std::string stem = "e2e_" + std::to_string(getpid()) + "_";
  stem += program.filename().string();
  fs::path in_file = fs::temp_directory_path() / (stem + ".in");
  fs::path out_file = fs::temp_directory_path() / (stem + ".out");
  std::ofstream(in_file) << input;

  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, in_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid;
  int status = -1;
  if (posix_spawn(&pid, path.c_str(), &io, nullptr, argv, environ) == 0) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    if (WIFEXITED(raw)) status = WEXITSTATUS(raw);
  }
  posix_spawn_file_actions_destroy(&io);

  std::stringstream out;
  out << std::ifstream(out_file).rdbuf();
  fs::remove(in_file);
  fs::remove(out_file);
  return {status, out.str()};
}

class QueryPrograms : public testing::TestWithParam<test_case> {};

TEST_P(QueryPrograms, PrintExpectedAnswers) {
  const test_case& c = GetParam();
  int ran = 0;
  for (const char* name : kPrograms) {
    fs::path program = fs::path(QUERY_BIN_DIR) / name;
    if (!fs::exists(program)) continue;
    ran++;
    run_result r = run_program(program, c.input);
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, c.expected) << name << " on input:\n"
                                 << c.input;
  }
  EXPECT_GT(ran, 0) << "no query program found in " << QUERY_BIN_DIR;
}

INSTANTIATE_TEST_SUITE_P(Cases, QueryPrograms, testing::ValuesIn(load_cases()),
                         [](const testing::TestParamInfo<test_case>& p) { return p.param.name; });

}  // namespace
