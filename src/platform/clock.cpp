#include "platform/clock.h"

#include <chrono>
#include <cmath>

namespace mb {

using Clock = std::chrono::steady_clock;
__extension__ using Int128 = __int128;

int64_t PerformanceFrequency() {
  return static_cast<int64_t>(Clock::period::den / Clock::period::num);
}

int64_t PerformanceCounter() {
  return Clock::now().time_since_epoch().count();
}

int64_t TickCount() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

int64_t CounterToNanoseconds(int64_t counts, int64_t frequency) {
  if (frequency <= 0) frequency = 1;
  if (frequency == 1000000000) return counts;
  const Int128 product = static_cast<Int128>(counts) * 1000000000;
  const long double ns = static_cast<long double>(product) / static_cast<long double>(frequency);
  return static_cast<int64_t>(std::nearbyintl(ns));  // default rounding mode: half to even
}

}  // namespace mb
