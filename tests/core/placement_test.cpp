// Where a run places an iteration's bytes: offsets that sweep the page, and
// a placement effect that shows as spread inside the run instead of a
// consistent difference the verdict would decide.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "core/benchmark_run.h"
#include "core/placement.h"
#include "platform/clock.h"
#include "scripted_host.h"

namespace mb {
namespace {

uint32_t CircularDistance(uint32_t a, uint32_t b) {
  const uint32_t d = a > b ? a - b : b - a;
  return std::min(d, kPlacementPage - d);
}

TEST(Placement, OffsetsSweepThePageAndDependOnlyOnCellAndIteration) {
  for (const auto& [m, sigma] : {std::pair{1, 2}, std::pair{12, 18}, std::pair{256, 64}}) {
    for (int64_t a = 0; a < 5; ++a)
      for (int64_t b = a + 1; b < 5; ++b) {
        EXPECT_GE(CircularDistance(TextOffset(m, sigma, a), TextOffset(m, sigma, b)),
                  kPlacementPage / 7);
        EXPECT_GE(CircularDistance(PatternOffset(m, sigma, a), PatternOffset(m, sigma, b)),
                  kPlacementPage / 7);
      }
    EXPECT_EQ(TextOffset(m, sigma, 3), TextOffset(m, sigma, 3));
  }
  // Neighbouring cells start elsewhere.
  std::set<uint32_t> starts;
  for (int32_t m = 1; m <= 20; ++m) starts.insert(TextOffset(m, 2, 0));
  EXPECT_GT(starts.size(), 15u);
}

TEST(Placement, PlacedBytesLieAtTheirOffsetAndKeepTheirContent) {
  TPlacedBytes placed;
  const std::string text = std::string(
                               "\0\xff"
                               "abc",
                               5) +
                           std::string(10000, 'x');
  for (const uint32_t offset : {0u, 1u, 63u, 4095u, 4096u + 7}) {
    const std::string_view v = placed.Place(text, offset);
    EXPECT_EQ(v, text);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % kPlacementPage, offset % kPlacementPage);
  }
  EXPECT_EQ(placed.Place("", 5).size(), 0u);
}

void Spin(int64_t microseconds) {
  const int64_t until = PerformanceCounter() + PerformanceFrequency() * microseconds / 1000000;
  while (PerformanceCounter() < until) {
  }
}

// Entry 1 is fast when the text starts in the upper half of its page and
// slow in the lower half; entry 2 takes the same time wherever the text is.
// A process that kept its text in one place would see entry 1 always fast
// or always slow, and decide. The run moves the text, so the cell shows
// entry 1 at both speeds and is not decided.
TEST(Placement, APlacementEffectShowsAsSpreadAndIsNotDecided) {
  TModel model;
  TSettings& s = model.Simple.Settings;
  s.MaxM = 1;
  s.MaxSigma = 2;
  s.Iterations = 12;
  s.TextSize = 5000;
  InitGlobalArrays(model, kSimpleKind);
  TCellStatistics statistics;
  TRunSetup setup;
  setup.Statistics = &statistics;
  setup.Sinks.push_back(&statistics);
  ScriptedHost host;
  host.auto_save = false;
  host.check_hits = false;
  std::vector<uint32_t> offsets;
  TAlgorithmNames<TSimpleKind> names;
  names.fill("entry");
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, names, host,
      [&](const TRunCase& c, int index, TPositionList*) {
        const uint32_t offset = static_cast<uint32_t>(
            reinterpret_cast<uintptr_t>(c.SearchText().data()) % kPlacementPage);
        if (index == 1) {
          offsets.push_back(offset);
          Spin(offset < kPlacementPage / 2 ? 600 : 200);
        } else if (index == 2) {
          Spin(380);
        }
        return index == 1 || index == 2;
      },
      setup);
  const TCellStats* cell = statistics.Cell(1, 2);
  ASSERT_NE(cell, nullptr);
  // Every iteration at its recorded offset, in both halves of the page.
  ASSERT_EQ(offsets.size(), 12u);
  for (std::size_t i = 0; i < offsets.size(); ++i)
    EXPECT_EQ(offsets[i], TextOffset(1, 2, static_cast<int64_t>(i)));
  const auto lower = std::count_if(offsets.begin(), offsets.end(),
                                   [](uint32_t o) { return o < kPlacementPage / 2; });
  EXPECT_GE(lower, 3);
  EXPECT_LE(lower, 9);
  // Entry 1 was fast somewhere: faster than entry 2 ever was. Compared with
  // entry 2's own samples rather than a fixed time, so that a busy machine,
  // which stretches both alike, does not decide the test.
  EXPECT_LT(cell->Algorithms[1].Min, cell->Algorithms[2].Min);
  EXPECT_GT(cell->Algorithms[1].Max, cell->Algorithms[2].Min);
  EXPECT_NE(cell->Verdict.Verdict, TVerdict::Decided);
}

}  // namespace
}  // namespace mb
