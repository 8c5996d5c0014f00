#include "core/contention_guard.h"

#include <utility>

namespace mb {

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kProbeSteps = 4096;

// A chain of dependent multiply-adds: each step waits for the last, so the
// other thread's work finds free ports beside it and hardly slows it.
[[gnu::noinline]] uint64_t DependentWork(uint64_t x) {
  for (int i = 0; i < kProbeSteps; ++i) {
    x = x * 3 + 1;
    asm volatile("" : "+r"(x));
  }
  return x;
}

// Six independent chains of cheap operations: they fill the core's ports, so
// every operation the other thread issues costs them.
[[gnu::noinline]] uint64_t IndependentWork(uint64_t x) {
  uint64_t a = x, b = x + 1, c = x + 2, d = x + 3, e = x + 4, f = x + 5;
  for (int i = 0; i < kProbeSteps; ++i) {
    a += b ^ 3;
    b += c >> 1;
    c ^= d + 7;
    d += e << 2;
    e ^= f + 1;
    f += a >> 3;
    asm volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f));
  }
  return a ^ b ^ c ^ d ^ e ^ f;
}

double Nanoseconds(TClock::duration d) {
  return std::chrono::duration<double, std::nano>(d).count();
}

}  // namespace

TProbeTimes ProbeCore() {
  static volatile uint64_t sink = 0;
  const auto t0 = TClock::now();
  sink = sink + DependentWork(sink);
  const auto t1 = TClock::now();
  sink = sink + IndependentWork(sink);
  const auto t2 = TClock::now();
  return {Nanoseconds(t1 - t0), Nanoseconds(t2 - t1)};
}

TContentionGuard::TContentionGuard(bool enabled, TProbe probe, TContentionLimits limits)
    : probe_(probe ? std::move(probe) : TProbe(ProbeCore)), limits_(limits) {
  tally_.Enabled = enabled;
  if (!enabled) return;
  // The first calls warm the code and find the quiet times; a shared core
  // now only lengthens the independent work, and a later quiet probe finds
  // the shorter times.
  for (int i = 0; i < 32; ++i) Quiet();
  waited_ = {};
}

bool TContentionGuard::Quiet() {
  const auto start = TClock::now();
  const TProbeTimes probe = probe_();
  waited_ += TClock::now() - start;
  if (probe.Dependent <= 0 || probe.Independent <= 0) return true;
  if (fastest_.Dependent <= 0 || probe.Dependent < fastest_.Dependent)
    fastest_.Dependent = probe.Dependent;
  if (fastest_.Independent <= 0 || probe.Independent < fastest_.Independent)
    fastest_.Independent = probe.Independent;
  // Each fastest time on its own: one probe slowed by an interrupt in its
  // dependent half would otherwise set the quiet ratio far too low.
  const double quiet = fastest_.Independent / fastest_.Dependent;
  return probe.Independent / probe.Dependent <= quiet * limits_.SharedFactor;
}

bool TContentionGuard::BudgetSpent() const {
  return waited_ > measured_ + limits_.BudgetSlack;
}

bool TContentionGuard::WaitQuiet() {
  const auto start = TClock::now();
  bool quiet = Quiet();
  if (!quiet) {
    ++tally_.Waited;
    while (!quiet && !BudgetSpent() && TClock::now() - start < limits_.CallWait) quiet = Quiet();
  }
  return quiet;
}

TContentionTally TContentionGuard::Tally() const {
  TContentionTally tally = tally_;
  tally.WaitMs = std::chrono::duration_cast<std::chrono::milliseconds>(waited_).count();
  if (fastest_.Dependent > 0) tally.QuietRatio = fastest_.Independent / fastest_.Dependent;
  return tally;
}

}  // namespace mb
