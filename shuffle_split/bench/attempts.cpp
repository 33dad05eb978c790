// Attempts per second of the shuffle search: one iteration is what the
// program's loop does per attempt, the clock read of the budget check, one
// shuffle and, for n >= 5, one split test.
//
// Small arrays whose elements are all equal never pass, so every iteration
// is a full attempt; there the clock read is the largest cost.  The large
// arrays (n = 200222, the program's capacity) run the one-at-a-time shuffle:
// distinct values make the split test scan the whole array twice, equal
// values stop it at once.  The generator and the array carry over from
// iteration to iteration as they do in the program.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <utility>
#include <vector>

#include "process_clock.h"
#include "search.h"

namespace {

void run_attempts(benchmark::State& state, std::vector<int> a) {
  std::mt19937 gen(22847228);
  const double start = static_cast<double>(std::clock());
  const int n = static_cast<int>(a.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(shuffle_split::seconds_since(start) < 1.8);
    benchmark::DoNotOptimize(shuffle_split::attempt(gen, a.data(), n));
  }
  state.counters["attempts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The budget check alone, for comparison with the small attempts.
void BM_clock_read(benchmark::State& state) {
  const double start = static_cast<double>(std::clock());
  for (auto _ : state) benchmark::DoNotOptimize(shuffle_split::seconds_since(start) < 1.8);
}
BENCHMARK(BM_clock_read);

void BM_small_all_equal(benchmark::State& state) {
  run_attempts(state, std::vector<int>(state.range(0), 7));
}
BENCHMARK(BM_small_all_equal)->Arg(5)->Arg(6);

void BM_large_distinct(benchmark::State& state) {
  std::vector<int> a(state.range(0));
  for (int i = 0; i < int(a.size()); ++i) a[i] = i;
  run_attempts(state, std::move(a));
}
BENCHMARK(BM_large_distinct)->Arg(200222)->Unit(benchmark::kMicrosecond);

void BM_large_all_equal(benchmark::State& state) {
  run_attempts(state, std::vector<int>(state.range(0), 7));
}
BENCHMARK(BM_large_all_equal)->Arg(200222)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
