#include "big_stack.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "stack_os.h"

std::size_t stack_for_depth(int depth, std::size_t per_level) {
  constexpr std::size_t fixed = std::size_t(1) << 20;
  constexpr std::size_t unit = std::size_t(64) << 10;
  const std::size_t levels = depth > 0 ? static_cast<std::size_t>(depth) : 0;
  return (levels * per_level + fixed + unit - 1) / unit * unit;
}

void run_with_stack(void (*fn)(), std::size_t bytes) {
  if (bytes <= stack_room()) {
    fn();
    return;
  }
  // 256 MiB where the reservation is free: room for a compiler whose frames
  // are larger than the figures measured here.  Under an address-space
  // limit, and in the sanitizer build, the stack is cut to the tree's need.
  if (!sanitized_build() && !address_space_limited() && bytes < BIG_STACK_BYTES &&
      run_on_new_stack(fn, BIG_STACK_BYTES))
    return;
  if (run_on_new_stack(fn, bytes)) return;
  const std::string line = "cannot get a stack of " + std::to_string(bytes) + " bytes for the walk of this version tree\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}
