// Recursion 1.5 million calls deep, about 150 MiB of stack.
#include <cstdio>
static volatile long sink;
static long depth(long n) {
  volatile char pad[80];
  pad[n % 80] = 1;
  if (n == 0) return 0;
  const long d = depth(n - 1) + pad[n % 80];
  sink = d;
  return d;
}
int main() { std::printf(depth(1500000) == 1500000 ? "2\n2\n" : "0\n0\n"); }
