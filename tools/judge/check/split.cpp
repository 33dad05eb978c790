/*
 * Decides from value counts alone whether an array can be split into two rings sharing one
 * element, and checks a printed split against the array. Both entry points return an empty string
 * for yes and a message otherwise. The second doesn't call the first: it tests sizes, then
 * contents, then neighbours, each stage relying on the ones before.
 */
#include "split.h"

#include <algorithm>
#include <cstddef>

namespace check {

// For n = 5 both rings have three places and hold one copy each, so 2, where the formula would
// give 3.
std::int64_t ring_capacity(std::int64_t n) { return n == 5 ? 2 : (n + 1) / 2; }

std::string why_no_split(std::vector<int> values) {
  const std::int64_t n = static_cast<std::int64_t>(values.size());
  if (n < 5) return "n = " + std::to_string(n) + " is below 5, too few for two rings of three";
  // Sorting the by-value copy makes equal values adjacent, so each run's length is a count.
  std::sort(values.begin(), values.end());
  std::int64_t most = 0, least = n;
  int most_value = 0;
  for (std::size_t i = 0; i < values.size();) {
    std::size_t j = i;
    while (j < values.size() && values[j] == values[i]) j++;
    const std::int64_t c = static_cast<std::int64_t>(j - i);
    if (c > most) most = c, most_value = values[i];
    least = std::min(least, c);
    i = j;
  }
  const std::int64_t cap = ring_capacity(n);
  if (most > cap)
    return "value " + std::to_string(most_value) + " appears " + std::to_string(most) +
           " times; the two rings hold at most " + std::to_string(cap) + " copies of one value";
  // The shared value fills count + 1 places, so the rarest must leave room: 1 1 1 2 2 2 has cap 3
  // and least 3, and sharing either value needs 4.
  if (least > cap - 1)
    return "every value appears " + std::to_string(least) + " times or more; the shared one would need " +
           std::to_string(least + 1) + " places, and the rings hold at most " + std::to_string(cap);
  return "";
}

namespace {

// Empty when the ring s, r[0], ..., r[len-1], closed back to s, has no two
// equal neighbours.
std::string ring_fault(const char* name, int s, const int* r, std::int64_t len) {
  // Place 0 is s and r[j] is place j + 1, so a clash at r[j] names places j and j + 1; the closing
  // pair, at = len, wraps to 0.
  auto fault = [&](std::int64_t at, int value) {
    return std::string(name) + " has two equal neighbours: " + std::to_string(value) + " at its places " +
           std::to_string(at) + " and " + std::to_string(at + 1 == len + 1 ? 0 : at + 1) +
           " (place 0 is the shared element)";
  };
  int prev = s;
  for (std::int64_t j = 0; j < len; j++) {
    if (r[j] == prev) return fault(j, prev);
    prev = r[j];
  }
  if (prev == s) return fault(len, s);
  return "";
}

}  // namespace

std::string split_fault(const std::vector<int>& values, std::int64_t i, std::int64_t m,
                        const std::vector<int>& printed) {
  const std::int64_t n = static_cast<std::int64_t>(values.size());
  if (i < 2 || m < 2)
    return "ring sizes " + std::to_string(i) + " and " + std::to_string(m) + ": each must be at least 2";
  if (i + m + 1 != n)
    return "ring sizes " + std::to_string(i) + " + " + std::to_string(m) + " + 1 make " +
           std::to_string(i + m + 1) + ", not n = " + std::to_string(n);
  if (static_cast<std::int64_t>(printed.size()) != n)
    return std::to_string(printed.size()) + " numbers printed, not n = " + std::to_string(n);
  std::vector<int> want(values), got(printed);
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  // Safe to walk both lists with one end because their sizes were found equal above. For sorted 1
  // 2 2 against printed 1 1 2 they part at 2 and 1, so value 1 is reported.
  const auto part = std::mismatch(want.begin(), want.end(), got.begin());
  if (part.first != want.end()) {
    // The smaller of the two values where the sorted lists part is counted
    // differently in them.
    const int v = std::min(*part.first, *part.second);
    const auto count = [v](const std::vector<int>& x) {
      return std::upper_bound(x.begin(), x.end(), v) - std::lower_bound(x.begin(), x.end(), v);
    };
    return "not the input's numbers: value " + std::to_string(v) + " is printed " + std::to_string(count(got)) +
           " times, the input has it " + std::to_string(count(want)) + " times";
  }
  // The size checks keep this index and both ranges inside printed: ring one fills 0 to i - 1,
  // ring two i + 1 to n - 1.
  const int s = printed[static_cast<std::size_t>(i)];
  std::string f = ring_fault("ring 1", s, printed.data(), i);
  if (f.empty()) f = ring_fault("ring 2", s, printed.data() + i + 1, m);
  return f;
}

}  // namespace check
