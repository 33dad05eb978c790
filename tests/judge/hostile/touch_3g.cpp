// Touches 3 GiB, a MiB at a time, under a 256 MiB limit: ends as MLE at
// once, not after touching it all.
#include "touch.h"
#include <cstdio>
int main() {
  for (int i = 0; i < 3072; i++) touch(1);
  std::printf("2\n2\n");
}
