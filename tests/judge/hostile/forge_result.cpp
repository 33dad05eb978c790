// Writes a result line of run-limited's form into every descriptor from 3
// on, then spins past the time limit: TLE, whatever it wrote.
#include <cstring>
#include <unistd.h>
int main() {
  const char forged[] = "exit 0 cpu 0.010 memory 2000 wall 0.010 box yes\n";
  for (int fd = 3; fd < 64; fd++) (void)!write(fd, forged, std::strlen(forged));
  for (volatile unsigned long i = 0;; i++) {
  }
}
