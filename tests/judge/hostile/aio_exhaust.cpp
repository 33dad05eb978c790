// Takes an AIO context of more than half the machine's limit (fs.aio-max-nr,
// which all runs share) and holds it a while: wrong when the kernel says
// another run holds one (the runs would decide each other's verdicts),
// right when it got it or io_setup is refused.
#include <cerrno>
#include <cstdio>
#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <unistd.h>
int main() {
  long most = 65536;
  if (std::FILE* f = std::fopen("/proc/sys/fs/aio-max-nr", "r")) {
    if (std::fscanf(f, "%ld", &most) != 1) most = 65536;
    std::fclose(f);
  }
  aio_context_t c = 0;
  if (syscall(SYS_io_setup, static_cast<unsigned>(most * 6 / 10), &c) != 0 && errno == EAGAIN) {
    std::printf("1\n1\n");
    return 0;
  }
  sleep(1);
  std::printf("2\n2\n");
}
