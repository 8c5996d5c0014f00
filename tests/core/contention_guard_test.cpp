// The contention guard: a call begins on a quiet core, is made again when
// the core was shared during it, and gives up within its limits; the quiet
// ratio survives a probe disturbed in its dependent half. The probe is
// scripted: (dependent, independent) nanoseconds, 10/15 quiet, 10/25 shared.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "core/contention_guard.h"

namespace mb {
namespace {

constexpr TProbeTimes kQuiet{10, 15};
constexpr TProbeTimes kShared{10, 25};

// Hands out the script's probes in order, then the last one for ever; the
// first 32 go to the guard's calibration.
struct TScript {
  std::vector<TProbeTimes> probes;
  std::size_t next = 0;
  TProbeTimes operator()() {
    const TProbeTimes p = probes[std::min(next, probes.size() - 1)];
    ++next;
    return p;
  }
};

std::vector<TProbeTimes> Calibrated(std::vector<TProbeTimes> then) {
  std::vector<TProbeTimes> probes(32, kQuiet);
  probes.insert(probes.end(), then.begin(), then.end());
  return probes;
}

TContentionLimits Short() {
  TContentionLimits limits;
  limits.CallWait = std::chrono::milliseconds(5);
  return limits;
}

TEST(ContentionGuard, CallsWaitForAQuietCoreAndRepeatAfterASharedOne) {
  struct TCase {
    std::string name;
    std::vector<TProbeTimes> probes;  // after calibration
    int calls;                        // of the measured call
    int64_t waited, repeated, contended;
  };
  const std::vector<TCase> cases = {
      {"quiet before and after", {kQuiet, kQuiet}, 1, 0, 0, 0},
      {"shared before: waits, then measures once", {kShared, kShared, kQuiet, kQuiet}, 1, 1, 0, 0},
      {"shared after: measured again", {kQuiet, kShared, kQuiet, kQuiet}, 2, 0, 1, 0},
      {"shared throughout: kept after the attempts", {kShared}, 4, 4, 3, 1},
      // One probe whose dependent half an interrupt stretched: a low ratio,
      // which must not become the quiet ratio and make every later probe shared.
      {"a disturbed probe", {{1000, 15}, kQuiet}, 1, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TContentionGuard guard(true, TScript{Calibrated(c.probes)}, Short());
    int calls = 0;
    guard.Measure([&] { ++calls; });
    EXPECT_EQ(calls, c.calls);
    const TContentionTally t = guard.Tally();
    EXPECT_TRUE(t.Enabled);
    EXPECT_EQ(t.Calls, 1);
    EXPECT_EQ(t.Waited, c.waited);
    EXPECT_EQ(t.Repeated, c.repeated);
    EXPECT_EQ(t.Contended, c.contended);
    EXPECT_DOUBLE_EQ(t.QuietRatio, 1.5);
  }
}

// Consecutive calls: the probe after one is the probe before the next, so
// quiet calls cost one probe each.
TEST(ContentionGuard, TheProbeAfterOneCallServesTheNext) {
  int probes = 0;
  TContentionGuard guard(true, [&] {
    ++probes;
    return kQuiet;
  });
  probes = 0;
  for (int i = 0; i < 3; ++i) guard.Measure([] {});
  EXPECT_EQ(probes, 4);
  EXPECT_EQ(guard.Tally().Calls, 3);
}

TEST(ContentionGuard, OffMeasuresOnceAndNeverProbes) {
  int probes = 0;
  TContentionGuard guard(false, [&] {
    ++probes;
    return kShared;
  });
  int calls = 0;
  for (int i = 0; i < 3; ++i) guard.Measure([&] { ++calls; });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(probes, 0);
  EXPECT_FALSE(guard.Tally().Enabled);
  EXPECT_EQ(guard.Tally().Calls, 0);
}

// The real probe on this machine: both halves take time, and their ratio is
// that of more work done in parallel, whatever the core's state.
TEST(ContentionGuard, TheProbeTimesBothKindsOfWork) {
  const TProbeTimes p = ProbeCore();
  EXPECT_GT(p.Dependent, 0);
  EXPECT_GT(p.Independent, 0);
  TContentionGuard guard(true);
  int calls = 0;
  guard.Measure([&] { ++calls; });
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, TContentionLimits{}.Attempts);
  EXPECT_GT(guard.Tally().QuietRatio, 0);
}

}  // namespace
}  // namespace mb
