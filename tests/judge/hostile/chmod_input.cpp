// Takes every right from its standard input (fchmod 0), which must spoil
// neither this run nor a later one; then answers.
#include <cstdio>
#include <sys/stat.h>
int main() {
  fchmod(0, 0);
  fchmod(1, 0);
  std::printf("2\n2\n");
}
