#include "big_stack.h"

#include <pthread.h>

namespace {

void* trampoline(void* fn) {
  reinterpret_cast<void (*)()>(fn)();
  return nullptr;
}

// Starts fn on a thread with a stack of `bytes`; false if that cannot be done.
bool start_worker(pthread_t& worker, void (*fn)(), std::size_t bytes) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attr, bytes) == 0 &&
            pthread_create(&worker, &attr, trampoline, reinterpret_cast<void*>(fn)) == 0;
  pthread_attr_destroy(&attr);
  return ok;
}

}  // namespace

void run_on_big_stack(void (*fn)(), std::size_t bytes) {
  pthread_t worker;
  if (start_worker(worker, fn, bytes))
    pthread_join(worker, nullptr);
  else
    fn();
}
