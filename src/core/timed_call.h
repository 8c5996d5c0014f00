#pragma once
// One timed call: the contract every measurement of the program keeps. Only
// the call lies between the two counter readings; everything else a
// measurement does around it (raising the priority, a probe, choosing the hit
// list, converting and storing the time) comes before the first reading or
// after the second. Time() is inline and adds nothing to the span: no
// allocation, no virtual call beyond what the call itself makes.
//
// The heap policy (platform/heap_policy.h) and the priority raise stay with
// the callers, which differ in when they apply them.

#include <cstdint>
#include <type_traits>

#include "platform/clock.h"

namespace mb {

class TTimedCall {
 public:
  // Reads the counter's frequency. A clock without one counts as 1 per
  // second, so that conversions stay defined; CounterMissing() says so, for
  // the caller to warn.
  TTimedCall() : frequency_(PerformanceFrequency()) {
    if (frequency_ == 0) {
      frequency_ = 1;
      missing_ = true;
    }
  }

  bool CounterMissing() const { return missing_; }
  int64_t Frequency() const { return frequency_; }

  // Calls call() between two counter readings and stores their difference in
  // ticks; returns what call returns.
  template <class Call>
  auto Time(Call&& call, int64_t& ticks) const {
    const int64_t t0 = PerformanceCounter();
    if constexpr (std::is_void_v<std::invoke_result_t<Call&>>) {
      call();
      ticks = PerformanceCounter() - t0;
    } else {
      auto result = call();
      ticks = PerformanceCounter() - t0;
      return result;
    }
  }

  // A counter difference in nanoseconds, rounded half to even.
  int64_t Nanoseconds(int64_t ticks) const { return CounterToNanoseconds(ticks, frequency_); }

 private:
  int64_t frequency_;
  bool missing_ = false;
};

}  // namespace mb
