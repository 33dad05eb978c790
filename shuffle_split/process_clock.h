// Seconds on the runtime library's processor clock, clock().
//
// clock() counts in ticks of CLOCKS_PER_SEC per second (1000000 on Linux,
// 1000 on Windows); dividing by that rate, not by a fixed 1000, keeps the
// search budget in seconds on every runtime.  The quotient is a double, the
// type of the budget it is compared with: in extended precision 1800000
// ticks at 1000000 a second come out as 1.79999999999999999996, below the
// double 1.8, and one attempt too many would run at exactly 1.8 seconds.
// One read costs one clock() call, the largest part of an attempt on small
// arrays.
//
// Verified by tests/shuffle_split: the budget on a substituted clock at
// 1.8 seconds and one tick either side, at both tick rates, and the end-to-end
// searches that must stop and print "-1" once the budget is spent.
#pragma once

#include <ctime>

namespace shuffle_split {

// Seconds from the clock reading `start` to the reading `now`, at `rate`
// ticks per second.
inline double seconds_between(double start, double now, double rate) { return (now - start) / rate; }

// The seconds passed since `start`, a clock() reading held as a double.
inline double seconds_since(double start) {
  return seconds_between(start, static_cast<double>(std::clock()), static_cast<double>(CLOCKS_PER_SEC));
}

}  // namespace shuffle_split
