// Compiles for minutes: each constant takes the compiler seconds (just
// under its limit on operations), and there are a thousand of them.
#include <utility>
template <int N> constexpr long spin() {
  long s = 0;
  for (long i = 0; i < 4000000; i++) s += i ^ N;
  return s;
}
template <int... N> constexpr long all(std::integer_sequence<int, N...>) { return (spin<N>() + ...); }
constexpr long value = all(std::make_integer_sequence<int, 1000>());
int main() { return value & 1; }
