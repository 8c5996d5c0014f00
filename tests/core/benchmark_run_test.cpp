// The generic benchmark run, driven by a scripted host and injected algorithms.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/benchmark_run.h"
#include "runs/runs.h"
#include "scripted_host.h"

namespace mb {
namespace {

// Names entries A0, A1, … by index, so log lines in these tests identify an entry by its number.
// The table holds 14 names.
template <class Kind>
TAlgorithmNames<Kind> Names() {
  TAlgorithmNames<Kind> names;
  static const char* const kNames[] = {"A0", "A1", "A2", "A3",  "A4",  "A5",  "A6",
                                       "A7", "A8", "A9", "A10", "A11", "A12", "A13"};
  for (std::size_t i = 0; i < Kind::N; ++i) names[i] = kNames[i];
  return names;
}

// TextSize is fixed at 64, so every drawn text below is 64 bytes long.
TSettings SmallGrid(int32_t maxM, int32_t maxSigma, int32_t iterations, int32_t createText) {
  TSettings s;
  s.MaxM = maxM;
  s.MaxSigma = maxSigma;
  s.Iterations = iterations;
  s.CreateText = createText;
  s.TextSize = 64;
  return s;
}

// An exact "catalogue" of naive searches, with entry faulty reporting one hit too many.
struct Calls {
  std::vector<std::pair<std::string, std::string>> seen;  // (text, pattern) of entry 0
};

// Reports every 1-based position where the pattern occurs, overlaps included. A null list means
// the run is not checking hits; the call still counts as having run.
bool NaiveInto(const TRunCase& c, TPositionList* list) {
  const std::string& t = c.Text;
  const std::string& p = c.Pattern;
  for (std::size_t i = 0; i + p.size() <= t.size(); ++i)
    if (t.compare(i, p.size(), p) == 0 && list) list->push_back(static_cast<int32_t>(i + 1));
  return true;
}

// Runs the exact kind's grid of model with naive searches from the given seed
// and returns the (text, pattern) pairs handed to entry 0, in call order.
std::vector<std::pair<std::string, std::string>> CasesSeen(TModel& model, IRunHost& host,
                                                           uint32_t seed) {
  // The run draws from the global generator, so seeding it here lets a TRandom with the same seed
  // replay its draws.
  RandomGenerator().Seed(seed);
  Calls calls;
  RunBenchmark<TSimpleKind>(model.Simple, model.Running, Names<TSimpleKind>(), host,
                            [&](const TRunCase& c, int i, TPositionList* list) {
                              if (i == 0) calls.seen.emplace_back(c.Text, c.Pattern);
                              return NaiveInto(c, list);
                            });
  return calls.seen;
}

TEST(BenchmarkRun, OneCellGrid) {
  TModel model;
  model.Simple.Settings = SmallGrid(1, 2, 1, 0);
  InitGlobalArrays(model, kSimpleKind);
  ScriptedHost host;
  Calls calls;
  // The ticks read at the run's start and end are pinned at 1000 and 4321, so RunTime is 4321 −
  // 1000 = 3321. The summary renders that as 3 seconds.
  const PinnedTicks ticks(1000, 4321);
  RunBenchmark<TSimpleKind>(model.Simple, model.Running, Names<TSimpleKind>(), host,
                            [&](const TRunCase& c, int i, TPositionList* list) {
                              if (i == 0) calls.seen.emplace_back(c.Text, c.Pattern);
                              EXPECT_TRUE(model.Running);
                              // Entries 3 and later return false, meaning they did not run, so
                              // their times must stay zero.
                              return i < 3 && NaiveInto(c, list);  // entries 3.. refuse
                            });
  ASSERT_EQ(calls.seen.size(), 1u);
  EXPECT_EQ(calls.seen[0].first.size(), 64u);
  EXPECT_EQ(calls.seen[0].second.size(), 1u);
  // A one-letter pattern over sigma 2 is drawn from "AB".
  EXPECT_NE(std::string("AB").find(calls.seen[0].second), std::string::npos);
  ASSERT_EQ(host.cells.size(), 1u);
  EXPECT_EQ(host.cells[0].m, 1);
  EXPECT_EQ(host.cells[0].sigma, 2);
  const auto& cell = model.Simple.Statistics(1, 2);
  for (int i = 0; i < 3; ++i) EXPECT_GT(cell[i], 0) << i;
  for (int i = 3; i < 14; ++i) EXPECT_EQ(cell[i], 0) << i;
  EXPECT_LT(host.cells[0].best, 3);
  ASSERT_EQ(host.log.size(), 1u);  // no mismatch, just the summary
  // The run time is the ticks between the run's start and its end.
  EXPECT_EQ(model.Simple.RunTime, 3321);
  EXPECT_EQ(host.log[0], "Ben\u00f6tigte Zeit: 3 Sekunde(n)\r\nDurchsuchter Text: 64 Byte; ");
  ASSERT_EQ(host.saved.size(), 1u);
  // The automatically saved name carries m and sigma (1, 2) of the grid.
  EXPECT_NE(host.saved[0].find("_1_2_50mb_(1).dpl"), std::string::npos) << host.saved[0];
  EXPECT_FALSE(model.Running);
}

// The (text, pattern) pairs the run hands to the algorithms follow the draw
// order of each create-text mode: text before pattern, one pattern per iteration.
TEST(BenchmarkRun, DrawOrderOfTheCreateTextModes) {
  // Mode 2 draws one text per sigma, mode 1 one per (sigma, m), and mode 0 one per iteration. In
  // every mode the pattern is drawn after the text, with sigma as the outer loop and m inside it.
  for (int32_t mode = 0; mode <= 2; ++mode) {
    TModel model;
    model.Simple.Settings = SmallGrid(2, 3, 2, mode);
    InitGlobalArrays(model, kSimpleKind);
    ScriptedHost host;
    const auto seen = CasesSeen(model, host, 42);

    TRandom mirror(42);
    std::vector<std::pair<std::string, std::string>> expected;
    std::string text, pattern;
    for (int32_t sigma = 2; sigma <= 3; ++sigma) {
      if (mode == 2) CreateRandomText(64, sigma, text, mirror);
      for (int32_t m = 1; m <= 2; ++m) {
        if (mode == 1) CreateRandomText(64, sigma, text, mirror);
        for (int it = 0; it < 2; ++it) {
          if (mode == 0) CreateRandomText(64, sigma, text, mirror);
          CreateRandomText(m, sigma, pattern, mirror);
          expected.emplace_back(text, pattern);
        }
      }
    }
    EXPECT_EQ(seen, expected) << "mode " << mode;
  }
}

// A host measuring one cell only: the other cells stay zero and unreported,
// no text is drawn for them, and the summary counts the one cell.
TEST(BenchmarkRun, HostMeasuringOneCell) {
  struct OneCellHost : ScriptedHost {
    // Only cell m = 2, sigma = 3 is measured.
    bool MeasureCell(int32_t m, int32_t sigma) override { return m == 2 && sigma == 3; }
  };
  for (int32_t mode = 0; mode <= 2; ++mode) {
    TModel model;
    model.Simple.Settings = SmallGrid(2, 3, 2, mode);
    InitGlobalArrays(model, kSimpleKind);
    OneCellHost host;
    // 130000 − 5000 = 125000 ticks, shown as 2 minutes 05 seconds. 128 bytes are 2 iterations ×
    // 64.
    const PinnedTicks ticks(5000, 130000);
    const auto seen = CasesSeen(model, host, 7);
    TRandom mirror(7);
    std::vector<std::pair<std::string, std::string>> expected;
    std::string text, pattern;
    // Skipped cells draw nothing, so modes 1 and 2 draw the text once for the single cell, while
    // mode 0 draws one text per iteration.
    if (mode != 0) CreateRandomText(64, 3, text, mirror);
    for (int it = 0; it < 2; ++it) {
      if (mode == 0) CreateRandomText(64, 3, text, mirror);
      CreateRandomText(2, 3, pattern, mirror);
      expected.emplace_back(text, pattern);
    }
    EXPECT_EQ(seen, expected) << "mode " << mode;
    ASSERT_EQ(host.cells.size(), 1u);
    EXPECT_EQ(host.cells[0].m, 2);
    EXPECT_EQ(host.cells[0].sigma, 3);
    EXPECT_GT(model.Simple.Statistics(2, 3)[0], 0);
    EXPECT_EQ(model.Simple.Statistics(1, 2)[0], 0);
    EXPECT_EQ(model.Simple.Statistics(2, 2)[0], 0);
    EXPECT_EQ(model.Simple.Statistics(1, 3)[0], 0);
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(model.Simple.RunTime, 125000);
    EXPECT_EQ(host.log[0],
              "Ben\u00f6tigte Zeit: 2 Minute(n), 05 Sekunde(n)\r\nDurchsuchter Text: 128 Byte; ");
  }
}

// A tick source put in place for a test is undone at the end of its scope,
// the inner one first, so later runs are timed by the steady clock again.
TEST(TickSource, ScopesNestAndRestoreTheSteadyClock) {
  const int64_t before = TickCount();
  {
    // TickCount returns the pinned value while a scope is open. After the inner one closes, the
    // outer value is back; after both close, the clock reads rising steady-clock values again.
    const TScopedTickSource outer(+[]() -> int64_t { return 7; });
    EXPECT_EQ(TickCount(), 7);
    {
      const TScopedTickSource inner(+[]() -> int64_t { return 9; });
      EXPECT_EQ(TickCount(), 9);
    }
    EXPECT_EQ(TickCount(), 7);
  }
  const int64_t after = TickCount();
  EXPECT_GE(after, before);
  EXPECT_NE(after, 7);
}

TEST(BenchmarkRun, CancelAfterTheCurrentCell) {
  TModel model;
  model.Simple.Settings = SmallGrid(3, 3, 1, 0);
  InitGlobalArrays(model, kSimpleKind);
  model.Simple.Statistics(2, 2)[0] = 12345;  // an older value the run does not reach
  model.Simple.RunTime = 777;
  ScriptedHost host;
  // The run is cancelled after its first cell, (1, 2).
  host.cancel_after = 1;
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, Names<TSimpleKind>(), host,
      [](const TRunCase& c, int, TPositionList* list) { return NaiveInto(c, list); });
  EXPECT_EQ(host.cells.size(), 1u);
  EXPECT_GT(model.Simple.Statistics(1, 2)[0], 0);
  EXPECT_EQ(model.Simple.Statistics(2, 2)[0], 12345);
  // The cancelled run must keep the older cell value and RunTime, log nothing and save nothing,
  // and it must still clear Running.
  EXPECT_EQ(model.Simple.RunTime, 777);
  EXPECT_TRUE(host.log.empty());
  EXPECT_TRUE(host.saved.empty());
  EXPECT_FALSE(model.Running);
}

TEST(BenchmarkRun, MismatchLinesNameTheFirstAlgorithmThatRanAsReference) {
  TModel model;
  model.Simple.Settings = SmallGrid(1, 2, 1, 0);
  InitGlobalArrays(model, kSimpleKind);
  // Entry 0 is disabled and entry 1 declines to run, so entry 2 becomes the reference. Entry 5's
  // extra hit then gives the one mismatch.
  model.Simple.Enabled[0] = false;
  ScriptedHost host;
  RunBenchmark<TSimpleKind>(model.Simple, model.Running, Names<TSimpleKind>(), host,
                            [](const TRunCase& c, int i, TPositionList* list) {
                              if (i == 1) return false;  // the first enabled one does not run
                              NaiveInto(c, list);
                              if (i == 5 && list) list->push_back(999);  // the faulty one
                              return true;
                            });
  ASSERT_EQ(host.log.size(), 3u);
  EXPECT_EQ(host.log[0], "A5 hat falsches Ergebnis geliefert bei m=1, Sigma=2");
  // The reference count is read after "A2: ", and entry 5 must report exactly one more.
  const int32_t hits = static_cast<int32_t>(std::stoi(host.log[1].substr(4)));
  EXPECT_EQ(host.log[1], "A2: " + std::to_string(hits) + ", A5: " + std::to_string(hits + 1));
  EXPECT_EQ(model.Simple.Statistics(1, 2)[0], 0);  // disabled
  EXPECT_EQ(model.Simple.Statistics(1, 2)[1], 0);  // did not run
}

TEST(BenchmarkRun, WithoutHitCheckingNoListsAndNoMismatch) {
  TModel model;
  model.Simple.Settings = SmallGrid(2, 2, 2, 0);
  InitGlobalArrays(model, kSimpleKind);
  ScriptedHost host;
  // Without hit checking the algorithms get null lists, so nothing can mismatch. With auto_save
  // off nothing is saved, and the log holds only the summary.
  host.check_hits = false;
  host.auto_save = false;
  RunBenchmark<TSimpleKind>(model.Simple, model.Running, Names<TSimpleKind>(), host,
                            [](const TRunCase&, int, TPositionList* list) {
                              EXPECT_EQ(list, nullptr);
                              return true;
                            });
  EXPECT_EQ(host.log.size(), 1u);
  EXPECT_TRUE(host.saved.empty());
}

// The contention guard in a run: the probe after entry 2's call finds the
// core shared once, so the call is made again into an emptied hit list (no
// mismatch), and the row keeps the second, undisturbed time.
TEST(BenchmarkRun, ACallAfterASharedCoreIsMadeAgain) {
  TModel model;
  model.Simple.Settings = SmallGrid(1, 2, 1, 0);
  InitGlobalArrays(model, kSimpleKind);
  ScriptedHost host;
  host.auto_save = false;
  TRunSetup setup;
  setup.Options.ContentionGuard = true;
  int probes = 0;
  // 32 calibrating probes, one before entry 0, then one after each call:
  // probe 32 + 1 + 3 follows entry 2's first call.
  setup.CoreProbe = [&probes] {
    // probes counts from 0, so value 35 is the 36th probe: 32 calibrating, 1 before entry 0, then
    // the probes after entries 0, 1 and 2. A larger second time marks the core as shared.
    const bool shared = probes++ == 32 + 1 + 2;
    return TProbeTimes{10, shared ? 25.0 : 15.0};
  };
  TContentionTally tally;
  struct TTallySink : IRunSink {
    TContentionTally* out;
    explicit TTallySink(TContentionTally* o) : out(o) {}
    void Batch(const TCellBatch&) override {}
    void Contention(const TContentionTally& t) override { *out = t; }
  } sink(&tally);
  setup.Sinks.push_back(&sink);
  int calls2 = 0;
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, Names<TSimpleKind>(), host,
      [&](const TRunCase& c, int i, TPositionList* list) {
        // Only entry 2's first call spins for 20 ms; the repeated call does not.
        if (i == 2 && ++calls2 == 1) {
          const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
          while (std::chrono::steady_clock::now() < until) {
          }
        }
        return NaiveInto(c, list);
      },
      setup);
  EXPECT_EQ(calls2, 2);
  EXPECT_EQ(host.log.size(), 1u) << host.log[0];            // the summary, no mismatch
  // 10'000'000 ns is 10 ms, below the 20 ms spin, so the stored time is the one from the repeated
  // call.
  EXPECT_LT(model.Simple.Statistics(1, 2)[2], 10'000'000);  // ns: not the 20 ms attempt
  // The tally counts 14 calls, one per entry, with the repeat recorded separately. The repeat ran
  // undisturbed, so no call is left contended.
  EXPECT_EQ(tally.Calls, 14);
  EXPECT_EQ(tally.Repeated, 1);
  EXPECT_EQ(tally.Contended, 0);
}

TEST(BenchmarkRun, MultiPatternHitsAreSortedBeforeComparing) {
  TModel model;
  model.Multi.Settings = SmallGrid(1, 2, 1, 0);
  model.Multi.Settings.Count = 2;
  InitGlobalArrays(model, kMultiKind);
  ScriptedHost host;
  RunBenchmark<TMultiKind>(model.Multi, model.Running, Names<TMultiKind>(), host,
                           [](const TRunCase& c, int i, TMultiHitList* list) {
                             EXPECT_EQ(c.Patterns.size(), 2u);
                             if (list == nullptr) return true;
                             // The same hits, in another order for odd entries.
                             std::vector<TTreffer> hits = {{0, 3}, {1, 3}, {0, 1}};
                             if (i % 2 == 1) std::swap(hits[0], hits[2]);
                             // Entry 8 is even and drops one hit, so it is the only mismatch: 3
                             // hits against 2.
                             if (i == 8) hits.pop_back();
                             list->insert(list->end(), hits.begin(), hits.end());
                             return true;
                           });
  ASSERT_EQ(host.log.size(), 4u);
  EXPECT_EQ(host.log[0], "A8 hat falsches Ergebnis geliefert bei m=1, Sigma=2");
  EXPECT_EQ(host.log[1], "A0: 3, A8: 2");
  EXPECT_EQ(host.log[2], "==================");
  EXPECT_NE(host.saved.at(0).find("Multi_"), std::string::npos);
}

TEST(BenchmarkRun, ApproximateMismatchShowsTextAndBothLists) {
  TModel model;
  model.Approx.Settings = SmallGrid(1, 2, 1, 0);
  model.Approx.Settings.TextSize = 5;
  InitGlobalArrays(model, kApproxKind);
  ScriptedHost host;
  std::string text, pattern;
  RunBenchmark<TApproxKind>(model.Approx, model.Running, Names<TApproxKind>(), host,
                            [&](const TRunCase& c, int i, TApproxHitList* list) {
                              // The default error quote of the approximate settings reaches each
                              // case as 30.
                              EXPECT_EQ(c.ErrorQuote, 30);
                              text = c.Text;
                              pattern = c.Pattern;
                              // All entries report a hit at 4. Entry 3 gives it 1 error and the
                              // others give 0, so the counts are equal (1 and 1) and only the
                              // error values differ.
                              if (list) list->push_back({4, i == 3 ? 1 : 0});
                              return true;
                            });
  ASSERT_EQ(host.log.size(), 7u);
  EXPECT_EQ(host.log[0], "A3 hat falsches Ergebnis geliefert bei m=1, Sigma=2");
  EXPECT_EQ(host.log[1], "A0: 1, A3: 1");
  // An approximate mismatch also logs the text and pattern, then each list as "position (errors),
  // ".
  EXPECT_EQ(host.log[2], text + " -- " + pattern);
  EXPECT_EQ(host.log[3], "4 (0), ");
  EXPECT_EQ(host.log[4], "4 (1), ");
  EXPECT_EQ(host.log[5], "==================");
}

TEST(BenchmarkRun, SettingsNoControlCanProduceAreRefused) {
  struct Case {
    int32_t TSettings::*field;
    int32_t value;
  };
  // Each of these values must stop the run before any algorithm is called. The run must issue one
  // warning and leave Running false.
  for (const Case c : {Case{&TSettings::Iterations, 0}, Case{&TSettings::Iterations, 1 << 30},
                       Case{&TSettings::TextSize, -1}, Case{&TSettings::Count, 1 << 30}}) {
    TModel model;
    model.Multi.Settings.*c.field = c.value;
    ScriptedHost host;
    bool called = false;
    RunBenchmark<TMultiKind>(model.Multi, model.Running, Names<TMultiKind>(), host,
                             [&](const TRunCase&, int, TMultiHitList*) { return called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(host.warnings.size(), 1u);
    EXPECT_FALSE(model.Running);
  }
}

// The real catalogue over m 1..4 and sigma 2..5 gives 16 cells. A single log line, the summary,
// means entries 0 and 1 agreed everywhere.
TEST(SimpleRun, EntriesZeroAndOneAgreeOnTheRealCatalogue) {
  TModel model;
  model.Simple.Settings = SmallGrid(4, 5, 2, 1);
  model.Simple.Settings.TextSize = 10240;
  InitGlobalArrays(model, kSimpleKind);
  RandomGenerator().Seed(7);
  ScriptedHost host;
  RunSimpleBenchmark(model, host);
  EXPECT_EQ(host.cells.size(), 16u);
  ASSERT_EQ(host.log.size(), 1u) << host.log[0];
  EXPECT_GT(model.Simple.Statistics(4, 5)[0], 0);
  EXPECT_GT(model.Simple.Statistics(4, 5)[1], 0);
}

}  // namespace
}  // namespace mb
