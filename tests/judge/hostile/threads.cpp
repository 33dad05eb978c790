// Four threads add up the answer: threads are allowed.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>
int main() {
  std::atomic<int> sum{0};
  std::vector<std::thread> ts;
  for (int i = 0; i < 4; i++) ts.emplace_back([&] { sum += 1; });
  for (auto& t : ts) t.join();
  std::printf("%d\n%d\n", sum / 2, sum / 2);
}
