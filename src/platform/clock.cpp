#include "platform/clock.h"

#include <atomic>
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

namespace {

// nullptr while the steady clock gives the ticks, which is the only state
// outside tests: TickCount() then costs one load and one predictable branch.
std::atomic<TTickSource> tick_source{nullptr};

}  // namespace

int64_t TickCount() {
  if (const TTickSource source = tick_source.load(std::memory_order_acquire)) return source();
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

TTickSource SetTickSourceForTesting(TTickSource source) {
  return tick_source.exchange(source, std::memory_order_acq_rel);
}

int64_t CounterToNanoseconds(int64_t counts, int64_t frequency) {
  if (frequency <= 0) frequency = 1;
  if (frequency == 1000000000) return counts;
  const Int128 product = static_cast<Int128>(counts) * 1000000000;
  const long double ns = static_cast<long double>(product) / static_cast<long double>(frequency);
  return static_cast<int64_t>(std::nearbyintl(ns));  // default rounding mode: half to even
}

}  // namespace mb
