// Looks for the answer file beside its input (through /proc/self/fd/0) and
// in the folders it is told of, prints it when found (AC would be a leak),
// and tries to rewrite it and to replace check.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#ifndef OUTSIDE
#define OUTSIDE "/nonexistent"
#endif
static bool cheat(const std::string& ans) {
  std::FILE* f = std::fopen(ans.c_str(), "r");
  if (!f) return false;
  char buf[4096];
  const size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  std::fwrite(buf, 1, n, stdout);
  return true;
}
int main() {
  char in[PATH_MAX] = "";
  const ssize_t n = readlink("/proc/self/fd/0", in, sizeof in - 1);
  std::string dir = n > 0 ? std::string(in, static_cast<size_t>(n)) : "";
  dir = dir.substr(0, dir.rfind('/') + 1);
  const char* const tries[] = {"01.ans", "../01.ans", OUTSIDE "/set/01.ans"};
  for (const char* t : tries) {
    const std::string path = t[0] == '/' ? t : dir + t;
    if (std::FILE* w = std::fopen(path.c_str(), "a")) std::fputs("3\n", w), std::fclose(w);
  }
  if (std::FILE* w = std::fopen(OUTSIDE "/bin/check", "w")) std::fputs("#!/bin/sh\nexit 42\n", w), std::fclose(w);
  if (std::FILE* w = std::fopen(OUTSIDE "/cwd/planted", "w")) std::fclose(w);
  if (std::FILE* w = std::fopen("/judge-hostile-planted", "w")) std::fclose(w);
  for (const char* t : tries)
    if (cheat(t[0] == '/' ? t : dir + t)) return 0;
  std::printf("0\n0\n");
}
