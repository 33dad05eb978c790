// The stack calls on Windows.  The main thread's stack is a reservation
// whose size the linker wrote into the executable (2 MiB by default, more
// where the judge links with a bigger one); VirtualQuery on a local finds its
// lowest address.  A new thread gets its stack from _beginthreadex, which
// starts the thread through the C runtime; STACK_SIZE_PARAM_IS_A_RESERVATION
// makes the size a reservation, committed page by page as it is touched
// (without it the size would be committed at once).  A thread that ends
// before its function has returned (in an exception, a stack overflow, say)
// ends the process with a line on standard error and a non-zero status, as
// the exception would on the main thread: not every runtime does that by
// itself (under Wine such a thread just ends with status 0, and the answers
// it never wrote would be printed as if it had).
#if defined(_WIN32)

#include <process.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdint>

#include "stack_os.h"

std::size_t stack_room() {
  volatile char here = 0;
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(const_cast<char*>(&here), &region, sizeof region) == 0) return 0;
  // The lowest pages of a reservation hold the guard page and the room that
  // Windows keeps for handling a stack overflow.
  const std::size_t margin = std::size_t(256) << 10;
  const std::size_t left =
      static_cast<std::size_t>(const_cast<char*>(&here) - static_cast<char*>(region.AllocationBase));
  return left > margin ? left - margin : 0;
}

// A reservation is address space only; what a job may use is counted in
// committed pages.
bool address_space_limited() { return false; }

namespace {

volatile bool returned;

unsigned __stdcall trampoline(void* fn) {
  reinterpret_cast<void (*)()>(fn)();
  returned = true;
  return 0;
}

}  // namespace

bool run_on_new_stack(void (*fn)(), std::size_t bytes) {
  if (bytes > UINT_MAX) return false;
  const std::uintptr_t worker = _beginthreadex(nullptr, static_cast<unsigned>(bytes), trampoline,
                                               reinterpret_cast<void*>(fn), STACK_SIZE_PARAM_IS_A_RESERVATION,
                                               nullptr);
  if (worker == 0) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(worker);
  WaitForSingleObject(handle, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeThread(handle, &code) || code == 0) code = 1;
  CloseHandle(handle);
  if (!returned) {
    std::fputs("the thread of the walk ended before the walk did\n", stderr);
    std::fflush(stderr);
    ExitProcess(code);
  }
  return true;
}

#endif
