// Touches `mib` MiB, one write per page, through a pointer the compiler
// cannot see through, so that the memory is really resident.
#include <cstdlib>
inline char* touch(long mib) {
  char* volatile m = static_cast<char*>(std::malloc(static_cast<size_t>(mib) << 20));
  for (long i = 0; m && i < (mib << 20); i += 4096) m[i] = 1;
  return m;
}
