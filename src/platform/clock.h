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

// Milliseconds since an arbitrary fixed point; for run durations. Read from
// the steady clock unless a test has put another tick source in its place.
int64_t TickCount();

// A replacement for what TickCount() reads: milliseconds, never decreasing.
using TTickSource = int64_t (*)();

// Makes TickCount() return what source returns, so that a test can give a run
// a known duration; nullptr restores the steady clock. Returns the source that
// was in place (nullptr for the steady clock). Swapping is atomic, but a run
// that straddles a swap sees ticks of two clocks: swap between runs only.
// The high-resolution counter that times the calls is never replaced.
TTickSource SetTickSourceForTesting(TTickSource source);

// Puts a tick source in place while it lives and restores the one before.
class TScopedTickSource {
 public:
  explicit TScopedTickSource(TTickSource source) : previous_(SetTickSourceForTesting(source)) {}
  ~TScopedTickSource() { SetTickSourceForTesting(previous_); }
  TScopedTickSource(const TScopedTickSource&) = delete;
  TScopedTickSource& operator=(const TScopedTickSource&) = delete;

 private:
  TTickSource previous_;
};

// Converts a counter difference to nanoseconds, rounded half to even. The
// product with 10^9 is formed in 128 bits, so calls longer than the 9.2 s a
// 64-bit product of a nanosecond counter can hold are still timed correctly.
int64_t CounterToNanoseconds(int64_t counts, int64_t frequency);

}  // namespace mb
