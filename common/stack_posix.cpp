// The stack calls on POSIX systems: the soft stack limit of the main thread,
// the address-space limit, and a pthread whose stack (mapped whole when the
// thread starts, so that an address-space limit is met then and not in the
// middle of the walk) has the requested size.  With glibc, a thread's first
// malloc would reserve an arena of its own (64 MiB of address space on a
// 64-bit system, beside the main thread's heap); capping the arenas at one
// makes the thread of work allocate from the main heap, which sits idle
// while the thread runs.
#if !defined(_WIN32)

#include <pthread.h>
#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>

#include "stack_os.h"

std::size_t stack_room() {
  rlimit as{}, st{};
  if (getrlimit(RLIMIT_AS, &as) != 0 || as.rlim_cur != RLIM_INFINITY) return 0;
  if (getrlimit(RLIMIT_STACK, &st) != 0) return 0;
  if (st.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  // Arguments and environment take at most a quarter of the limit (the
  // kernel refuses larger ones at exec), start-up frames far less than 256 KiB.
  const std::size_t limit = st.rlim_cur;
  const std::size_t taken = limit / 4 + (std::size_t(256) << 10);
  return limit > taken ? limit - taken : 0;
}

bool address_space_limited() {
  rlimit as{};
  return getrlimit(RLIMIT_AS, &as) != 0 || as.rlim_cur != RLIM_INFINITY;
}

namespace {

void* trampoline(void* fn) {
  reinterpret_cast<void (*)()>(fn)();
  return nullptr;
}

}  // namespace

bool run_on_new_stack(void (*fn)(), std::size_t bytes) {
#if defined(M_ARENA_MAX)
  mallopt(M_ARENA_MAX, 1);
#endif
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t worker;
  const bool started = pthread_attr_setstacksize(&attr, bytes) == 0 &&
                       pthread_create(&worker, &attr, trampoline, reinterpret_cast<void*>(fn)) == 0;
  pthread_attr_destroy(&attr);
  if (started) pthread_join(worker, nullptr);
  return started;
}

#endif
