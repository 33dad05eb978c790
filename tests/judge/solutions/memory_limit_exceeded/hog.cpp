// Right answers, after writing to every page of 200 MiB.
#include <cstdio>
#include <cstdlib>
int main() {
  const std::size_t size = std::size_t(200) << 20;
  volatile char* p = static_cast<volatile char*>(std::malloc(size));
  if (!p) return 1;
  for (std::size_t i = 0; i < size; i += 4096) p[i] = static_cast<char>(i >> 12);
  std::printf("%d\n2\n", 2 + p[4096] - 1);
}
