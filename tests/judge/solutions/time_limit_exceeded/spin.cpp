// Burns processor time for ever before it would answer.
#include <cstdio>
int main() {
  volatile unsigned long x = 0;
  for (;;) x = x + 1;
  std::printf("2\n2\n");
}
