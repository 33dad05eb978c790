// Writes 300 MiB of scratch files, 50 MiB each, in its working folder:
// files count as memory.
#include <cstdio>
#include <cstring>
int main() {
  static char block[1 << 20];
  std::memset(block, 1, sizeof block);
  for (int f = 0; f < 6; f++) {
    char name[16];
    std::snprintf(name, sizeof name, "big%d", f);
    std::FILE* out = std::fopen(name, "wb");
    for (int i = 0; out && i < 50; i++) std::fwrite(block, 1, sizeof block, out);
    if (out) std::fclose(out);
  }
  std::printf("2\n2\n");
}
