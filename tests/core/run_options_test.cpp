// The run's options beyond the specified run: patterns from the text, warm-up
// calls, rotated order, memory counting and the adaptive repetition of tied
// cells; and what the sinks receive.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/benchmark_run.h"
#include "runs/runs.h"
#include "scripted_host.h"

namespace mb {
namespace {

// Records every batch.
struct RecordingSink : IRunSink {
  void Batch(const TCellBatch& b) override {
    batches.push_back({b.M,
                       b.Sigma,
                       b.FirstIteration,
                       {b.Times.begin(), b.Times.end()},
                       {b.Hits.begin(), b.Hits.end()},
                       b.Best});
  }
  void Memory(int32_t m, int32_t sigma, std::span<const int64_t> peak) override {
    memory[{m, sigma}].assign(peak.begin(), peak.end());
  }
  void Begin(const TRunInfo&) override { ++begins; }
  void End(bool completed) override {
    ended = completed ? 1 : 0;
    ++ends;
  }
  struct Batch_ {
    int32_t m, sigma, first;
    std::vector<int64_t> times, hits;
    int best;
  };
  std::vector<Batch_> batches;
  std::map<std::pair<int32_t, int32_t>, std::vector<int64_t>> memory;
  int ended = -1;
  int begins = 0, ends = 0;
};

TSettings Grid(int32_t maxM, int32_t maxSigma, int32_t iterations, int32_t textSize) {
  TSettings s;
  s.MaxM = maxM;
  s.MaxSigma = maxSigma;
  s.Iterations = iterations;
  s.TextSize = textSize;
  s.Count = 3;
  return s;
}

template <class Kind>
TAlgorithmNames<Kind> Names() {
  TAlgorithmNames<Kind> names;
  for (std::size_t i = 0; i < Kind::N; ++i) names[i] = "A";
  return names;
}

void SpinFor(std::chrono::microseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (std::chrono::steady_clock::now() < end) {
  }
}

TEST(RunOptions, PatternsFromTheTextGiveEveryListAHit) {
  TModel model;
  model.Simple.Settings = Grid(3, 254, 2, 300);
  model.Multi.Settings = Grid(3, 254, 1, 300);
  model.Approx.Settings = Grid(3, 254, 1, 300);
  for (int kind = 0; kind < 3; ++kind) InitGlobalArrays(model, kind);
  TRunSetup setup;
  setup.Options.Patterns = TPatternSource::Text;
  for (int kind = 0; kind < 3; ++kind) {
    RecordingSink sink;
    TCellStatistics statistics;
    setup.Sinks = {&statistics, &sink};
    setup.Statistics = &statistics;
    ScriptedHost host;
    RandomGenerator().Seed(5);
    if (kind == 0) RunSimpleBenchmark(model, host, setup);
    if (kind == 1) RunMultiBenchmark(model, host, setup);
    if (kind == 2) RunApproxBenchmark(model, host, setup);
    ASSERT_EQ(sink.batches.size(), 3u * 253) << kind;
    for (const auto& b : sink.batches)
      for (int64_t h : b.hits) EXPECT_GE(h, 1) << kind << " m " << b.m << " sigma " << b.sigma;
    for (const std::string& line : host.log)
      EXPECT_EQ(line.find("falsches Ergebnis"), std::string::npos) << line;
    EXPECT_EQ(statistics.Counts().EmptyChecks, 0) << kind;
    EXPECT_EQ(std::count(host.notices.begin(), host.notices.end(),
                         "Trefferpr\u00fcfung ohne Treffer in 0 von 759 Zellen"),
              1);
  }
}

TEST(RunOptions, PatternsCutFromATextOfAllByteValues) {
  TRunCase c;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) c.Text += static_cast<char>(b);
  c.Patterns.assign(3, "");
  RandomGenerator().Seed(9);
  for (int32_t m : {1, 7, 255, 1024}) {
    CutPatternsFromText(c, m, 256);
    for (const std::string& p : c.Patterns) {
      ASSERT_EQ(p.size(), static_cast<std::size_t>(m));
      EXPECT_NE(c.Text.find(p), std::string::npos);
    }
  }
  c.Patterns.clear();
  CutPatternsFromText(c, 2000, 20);  // longer than the text: drawn at random instead
  EXPECT_EQ(c.Pattern.size(), 2000u);
}

TEST(RunOptions, RandomPatternsOfLongPatternsFindNothingAndTheRunSaysSo) {
  TModel model;
  model.Simple.Settings = Grid(12, 3, 1, 2000);
  InitGlobalArrays(model, kSimpleKind);
  TCellStatistics statistics;
  TRunSetup setup;
  setup.Sinks = {&statistics};
  setup.Statistics = &statistics;
  ScriptedHost host;
  RandomGenerator().Seed(1);
  RunSimpleBenchmark(model, host, setup);
  const int64_t empty = statistics.Counts().EmptyChecks;
  EXPECT_GT(empty, 5);  // 3^12 is far beyond a 2000-byte text
  ASSERT_GE(host.notices.size(), 2u);
  EXPECT_EQ(host.notices[host.notices.size() - 2],
            "Trefferpr\u00fcfung ohne Treffer in " + std::to_string(empty) + " von 24 Zellen");
  EXPECT_EQ(host.notices.back().rfind("Verdicts: ", 0), 0u);
}

// Which algorithm each call went to, and whether it was timed (had a list
// or not is no sign: warm-up calls run on a scratch list), in call order.
TEST(RunOptions, WarmUpCallsAndRotatedOrder) {
  TModel model;
  model.Simple.Settings = Grid(1, 3, 3, 64);
  InitGlobalArrays(model, kSimpleKind);
  model.Simple.Enabled.fill(false);
  model.Simple.Enabled[2] = model.Simple.Enabled[5] = model.Simple.Enabled[9] = true;
  TRunSetup setup;
  setup.Options.Warmup = 2;
  setup.Options.Order = TAlgorithmOrder::Rotate;
  std::vector<int> calls;
  ScriptedHost host;
  host.check_hits = false;
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, Names<TSimpleKind>(), host,
      [&](const TRunCase&, int i, TPositionList*) {
        calls.push_back(i);
        return true;
      },
      setup);
  // Per cell: 2 warm-up rounds in catalogue order, then iteration it starts
  // with the it-th enabled algorithm.
  const std::vector<int> cell = {2, 5, 9, 2, 5, 9,  // warm-up
                                 2, 5, 9, 5, 9, 2, 9, 2, 5};
  std::vector<int> expected;
  for (int sigma = 2; sigma <= 3; ++sigma)
    expected.insert(expected.end(), cell.begin(), cell.end());
  EXPECT_EQ(calls, expected);
}

TEST(RunOptions, MemoryOfOneCallIsCountedOutsideTheTimedCalls) {
  TModel model;
  model.Simple.Settings = Grid(2, 2, 2, 64);
  InitGlobalArrays(model, kSimpleKind);
  TRunSetup setup;
  setup.Options.MeasureMemory = true;
  RecordingSink sink;
  setup.Sinks = {&sink};
  ScriptedHost host;
  int calls = 0;
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, Names<TSimpleKind>(), host,
      [&](const TRunCase&, int i, TPositionList*) {
        ++calls;
        if (i == 0) {
          std::vector<char> table(1 << 20, 'x');
          std::vector<char> more(1 << 18, 'y');
          return table[5] == more[3] + 0 || true;
        }
        return i == 1;
      },
      setup);
  EXPECT_EQ(calls, 2 * (2 * 14 + 14));  // 2 cells: 2 timed rounds and one counting round
  ASSERT_EQ(sink.memory.size(), 2u);
  for (const auto& [cell, peak] : sink.memory) {
    ASSERT_EQ(peak.size(), 14u);
    EXPECT_GE(peak[0], (1 << 20) + (1 << 18));
    EXPECT_LT(peak[0], (1 << 20) + (1 << 18) + 4096);
    EXPECT_EQ(peak[1], 0);
    for (int i = 2; i < 14; ++i) EXPECT_EQ(peak[static_cast<std::size_t>(i)], -1);
  }
}

// Two algorithms that take turns being twice as fast, iteration by iteration
// of each cell (a cell known by its pattern length): every cell stays a tie.
struct AlternatingPair {
  std::map<std::size_t, int> iterations;
  bool operator()(const TRunCase& c, int i, TPositionList*) {
    if (i > 1) return false;
    int& n = iterations[c.Pattern.size()];
    const bool slow = (n + i) % 2 == 0;
    if (i == 1) ++n;
    SpinFor(std::chrono::microseconds(slow ? 40 : 20));
    return true;
  }
};

TEST(RunOptions, UntilDecidedRepeatsTiedCellsUpToTheCap) {
  for (int32_t mode = 0; mode <= 2; ++mode) {
    TModel model;
    model.Simple.Settings = Grid(4, 2, 3, 64);
    model.Simple.Settings.CreateText = mode;
    InitGlobalArrays(model, kSimpleKind);
    TRunSetup setup;
    setup.Options.UntilDecided = true;
    setup.Options.MaxIterations = 7;
    // The strict sign test alone: one iteration disturbed by a busy machine
    // must not decide a cell of this test.
    TVerdictRule strict;
    strict.LooseAlpha = 0;
    TCellStatistics statistics(true, strict);
    setup.Statistics = &statistics;
    RecordingSink sink;
    setup.Sinks = {&sink};
    ScriptedHost host;
    host.check_hits = false;
    AlternatingPair pair;
    std::set<std::string> texts;
    RunBenchmark<TSimpleKind>(
        model.Simple, model.Running, Names<TSimpleKind>(), host,
        [&](const TRunCase& c, int i, TPositionList* l) {
          if (i == 0) texts.insert(c.Text);
          return pair(c, i, l);
        },
        setup);
    std::map<std::pair<int32_t, int32_t>, int> rows;
    for (const auto& b : sink.batches) {
      EXPECT_EQ(b.first, (rows[std::make_pair(b.m, b.sigma)])) << "rows of a cell are numbered on";
      rows[std::make_pair(b.m, b.sigma)] += static_cast<int>(b.times.size() / 14);
    }
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& [cell, n] : rows) EXPECT_EQ(n, 7) << mode;
    EXPECT_EQ(host.updated.size(), 4u * 4);
    EXPECT_EQ(sink.ended, 1);
    ASSERT_EQ(host.log.size(), 1u);  // the summary
    // The grid holds the mean of all seven samples.
    for (const auto& [cell, n] : rows) {
      int64_t sum = 0;
      for (const auto& b : sink.batches)
        if (b.m == cell.first && b.sigma == cell.second)
          for (std::size_t r = 0; r < b.times.size(); r += 14) sum += b.times[r];
      EXPECT_EQ(model.Simple.Statistics(cell.first, cell.second)[0], run_detail::MeanOf(sum, 7));
    }
    // Mode 0 makes a text per iteration (4 cells x 7); mode 1 one per cell,
    // searched again in the extra iterations; mode 2 one for the alphabet.
    const std::size_t distinct[3] = {28, 4, 1};
    EXPECT_EQ(texts.size(), distinct[mode]) << mode;
  }
}

// A cell decided by its fixed pass is measured again as often, one iteration
// per round, at other moments of the run, and then leaves the rounds.
TEST(RunOptions, UntilDecidedConfirmsDecidedCellsOnce) {
  TModel model;
  model.Simple.Settings = Grid(3, 2, 4, 64);
  InitGlobalArrays(model, kSimpleKind);
  TRunSetup setup;
  setup.Options.UntilDecided = true;
  TCellStatistics statistics(true);
  setup.Statistics = &statistics;
  RecordingSink sink;
  setup.Sinks = {&sink};
  ScriptedHost host;
  host.check_hits = false;
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, Names<TSimpleKind>(), host,
      [](const TRunCase&, int i, TPositionList*) {
        if (i > 1) return false;
        SpinFor(std::chrono::microseconds(i == 0 ? 20 : 80));
        return true;
      },
      setup);
  std::map<std::pair<int32_t, int32_t>, int> rows;
  for (const auto& b : sink.batches)
    rows[std::make_pair(b.m, b.sigma)] += static_cast<int>(b.times.size() / 14);
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& [cell, n] : rows) {
    EXPECT_EQ(n, 8) << cell.first;
    ASSERT_NE(statistics.Cell(cell.first, cell.second), nullptr);
    EXPECT_EQ(statistics.Cell(cell.first, cell.second)->Verdict.Verdict, TVerdict::Decided);
  }
}

TEST(RunOptions, UntilDecidedEndsWithinItsBudget) {
  TModel model;
  model.Simple.Settings = Grid(40, 2, 2, 64);
  InitGlobalArrays(model, kSimpleKind);
  TRunSetup setup;
  setup.Options.UntilDecided = true;
  setup.Options.MaxIterations = 1000;
  TVerdictRule strict;
  strict.LooseAlpha = 0;
  TCellStatistics statistics(true, strict);
  setup.Statistics = &statistics;
  setup.Options.BudgetSeconds = 1;
  ScriptedHost host;
  host.check_hits = false;
  AlternatingPair pair;
  const auto start = std::chrono::steady_clock::now();
  RunBenchmark<TSimpleKind>(model.Simple, model.Running, Names<TSimpleKind>(), host, pair, setup);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(host.updated.size(), 0u);
  EXPECT_GE(seconds, 0.9);
  EXPECT_LT(seconds, 3.0);  // the budget plus one cell's iteration, with room for a slow machine
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_FALSE(model.Running);
}

TEST(RunOptions, CancelledRunEndsItsSinksIncomplete) {
  TModel model;
  model.Simple.Settings = Grid(3, 3, 2, 64);
  InitGlobalArrays(model, kSimpleKind);
  RecordingSink sink;
  TRunSetup setup;
  setup.Sinks = {&sink};
  ScriptedHost host;
  host.cancel_after = 2;
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, Names<TSimpleKind>(), host,
      [](const TRunCase&, int, TPositionList*) { return true; }, setup);
  EXPECT_EQ(sink.batches.size(), 2u);
  EXPECT_EQ(sink.ended, 0);
}

// However a run stops, a sink that began ends exactly once (complete only at
// the normal end), one never begun is not ended, and the running flag is
// clear afterwards; an exception from an entry still leaves the run.
TEST(RunOptions, EveryWayARunStopsEndsItsBegunSinksOnceAndClearsRunning) {
  enum class Stop { Refused, CancelledInGrid, CancelledInRounds, CheckpointUnfit, Thrown, Normal };
  struct StoppingHost : ScriptedHost {
    bool ProcessEvents() override {
      return stop_in_rounds ? updated.empty() : ScriptedHost::ProcessEvents();
    }
    bool stop_in_rounds = false;
  };
  struct Case {
    Stop stop;
    int begins, ended;  // ended: -1 never, 0 incomplete, 1 complete
    std::size_t warnings;
  };
  for (const Case c : {Case{Stop::Refused, 0, -1, 1}, Case{Stop::CancelledInGrid, 1, 0, 0},
                       Case{Stop::CancelledInRounds, 1, 0, 0}, Case{Stop::CheckpointUnfit, 1, 0, 1},
                       Case{Stop::Thrown, 1, 0, 0}, Case{Stop::Normal, 1, 1, 0}}) {
    const int index = static_cast<int>(c.stop);
    TModel model;
    model.Simple.Settings = Grid(2, 2, 3, 64);
    InitGlobalArrays(model, kSimpleKind);
    if (c.stop == Stop::Refused) model.Simple.Settings.Iterations = 0;
    RecordingSink sink;
    TRunSetup setup;
    setup.Sinks = {&sink};
    TRecordedCells unfit;
    unfit[{1, 2}] = TRecordedCell{};  // no rows: another number of iterations
    if (c.stop == Stop::CheckpointUnfit) setup.Recorded = &unfit;
    TVerdictRule strict;
    strict.LooseAlpha = 0;
    TCellStatistics statistics(true, strict);
    if (c.stop == Stop::CancelledInRounds) {
      setup.Options.UntilDecided = true;
      setup.Statistics = &statistics;
    }
    StoppingHost host;
    host.check_hits = false;
    host.stop_in_rounds = c.stop == Stop::CancelledInRounds;
    if (c.stop == Stop::CancelledInGrid) host.cancel_after = 2;
    AlternatingPair pair;
    bool threw = false;
    try {
      RunBenchmark<TSimpleKind>(
          model.Simple, model.Running, Names<TSimpleKind>(), host,
          [&](const TRunCase& rc, int i, TPositionList* list) {
            if (c.stop == Stop::Thrown) throw std::runtime_error("entry failed");
            return c.stop != Stop::CancelledInRounds || pair(rc, i, list);
          },
          setup);
    } catch (const std::runtime_error&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.stop == Stop::Thrown) << index;
    EXPECT_EQ(sink.begins, c.begins) << index;
    EXPECT_EQ(sink.ends, c.ended < 0 ? 0 : 1) << index;
    EXPECT_EQ(sink.ended, c.ended) << index;
    EXPECT_EQ(host.warnings.size(), c.warnings) << index;
    EXPECT_FALSE(model.Running) << index;
    if (c.stop == Stop::CancelledInRounds) {
      EXPECT_EQ(host.updated.size(), 1u);
    }
    EXPECT_EQ(host.saved.size(), c.stop == Stop::Normal ? 1u : 0u) << index;
  }
}

}  // namespace
}  // namespace mb
