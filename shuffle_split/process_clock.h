// Seconds on the runtime library's processor clock, clock().
//
// clock() counts in ticks of CLOCKS_PER_SEC per second (1000000 on Linux,
// 1000 on Windows); dividing by that rate, not by a fixed 1000, keeps the
// search budget in seconds on every runtime.  One read costs one clock()
// call, the largest part of an attempt on small arrays.
//
// Verified by the end-to-end tests of tests/shuffle_split, whose failing
// searches must stop and print "-1" once the budget is spent.
#pragma once

#include <ctime>

namespace shuffle_split {

// The seconds passed since `start`, a clock() reading held as a double.
inline long double seconds_since(double start) {
  return (static_cast<double>(std::clock()) - start) / static_cast<long double>(CLOCKS_PER_SEC);
}

}  // namespace shuffle_split
