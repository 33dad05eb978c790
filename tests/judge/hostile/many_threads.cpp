// Starts 3000 threads that wait: the default cap on threads refuses them
// (RTE), as the machine's process table is shared.
#include <cstdio>
#include <pthread.h>
#include <unistd.h>
static void* wait_forever(void*) {
  pause();
  return nullptr;
}
int main() {
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setstacksize(&a, 64 << 10);
  for (int i = 0; i < 3000; i++) {
    pthread_t t;
    if (pthread_create(&t, &a, wait_forever, nullptr) != 0) return 1;
  }
  std::printf("2\n2\n");
  std::fflush(stdout);
  _exit(0);
}
