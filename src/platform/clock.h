#pragma once
// The measurement clock: a monotonic high-resolution counter with its
// frequency, and a millisecond tick for run durations.

#include <cstdint>

namespace mb {

// Counts per second of PerformanceCounter(); 0 would mean "no high-resolution
// counter", which the monotonic clock used here never reports.
int64_t PerformanceFrequency();

// Current value of the high-resolution counter.
int64_t PerformanceCounter();

// Milliseconds since an arbitrary fixed point; for run durations.
int64_t TickCount();

// Converts a counter difference to nanoseconds, rounded half to even. The
// product with 10^9 is formed in 128 bits, so calls longer than the 9.2 s a
// 64-bit product of a nanosecond counter can hold are still timed correctly.
int64_t CounterToNanoseconds(int64_t counts, int64_t frequency);

}  // namespace mb
