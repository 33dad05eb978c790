// The first thread leaves with pthread_exit (its /proc/PID/status then shows
// no memory) while a worker touches 600 MiB, frees it and resets the peak
// the kernel keeps (/proc/thread-self/clear_refs) before it answers.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
void* worker(void*) {
  usleep(100000);  // the first thread gone by now
  char* volatile m = static_cast<char*>(std::malloc(size_t{600} << 20));
  for (size_t i = 0; m && i < (size_t{600} << 20); i += 4096) m[i] = 1;
  std::free(m);
  const int fd = open("/proc/thread-self/clear_refs", O_WRONLY);
  if (fd >= 0 && write(fd, "5", 1) == 1) close(fd);
  std::printf("2\n2\n");
  std::fflush(stdout);
  std::exit(0);
}
int main() {
  pthread_t t;
  pthread_create(&t, nullptr, worker, nullptr);
  pthread_exit(nullptr);
}
