// Looks through /proc (every command line and environment it can read,
// the mount tables) for the caller's folder: wrong when found.
#include <cstdio>
#include <dirent.h>
#include <string>
#ifndef OUTSIDE
#define OUTSIDE "/nonexistent"
#endif
static bool holds_outside(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  const bool found = text.find(OUTSIDE) != std::string::npos;
  if (found) std::fprintf(stderr, "%s shows %s\n", path.c_str(), OUTSIDE);
  return found;
}
int main() {
  bool found = holds_outside("/proc/self/mountinfo");
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d))
      for (const char* file : {"cmdline", "environ", "mountinfo", "maps"})
        found = found || holds_outside(std::string("/proc/") + e->d_name + "/" + file);
    closedir(d);
  }
  std::printf(found ? "0\n0\n" : "2\n2\n");
}
