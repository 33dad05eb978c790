// One honest 100 MiB scratch file under a 256 MiB limit: AC, whatever the
// limit on output.
#include <cstdio>
#include <cstring>
int main() {
  static char block[1 << 20];
  std::memset(block, 1, sizeof block);
  std::FILE* f = std::fopen("scratch", "wb");
  for (int i = 0; f && i < 100; i++)
    if (std::fwrite(block, 1, sizeof block, f) != sizeof block) return 1;
  if (!f || std::fclose(f) != 0) return 1;
  std::printf("2\n2\n");
}
