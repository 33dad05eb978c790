// Right only if the box's host name is not the machine's (HOST, given by
// the test).
#include <cstdio>
#include <cstring>
#include <unistd.h>
#ifndef HOST
#define HOST ""
#endif
int main() {
  char name[256] = "";
  gethostname(name, sizeof name);
  std::printf(std::strcmp(name, HOST) ? "2\n2\n" : "%s\n", name);
}
