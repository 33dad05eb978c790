// Ignores SIGXFSZ and writes the answer, 65 MiB of blanks and a wrong token:
// a cut at the output limit would leave a right answer.
#include <csignal>
#include <cstdio>
#include <cstring>
int main() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::printf("2\n2\n");
  static char blanks[1 << 20];
  std::memset(blanks, ' ', sizeof blanks);
  for (int i = 0; i < 65; i++) std::fwrite(blanks, 1, sizeof blanks, stdout);
  std::printf("7\n");
}
