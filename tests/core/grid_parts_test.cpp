// Parts of a grid: the generator's jump ahead, and parts that together draw
// and measure exactly what the whole run does.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/benchmark_run.h"
#include "core/random.h"
#include "core/text_rows.h"
#include "scripted_host.h"

namespace mb {
namespace {

TEST(RandomJump, EqualsSteppingOneDrawAtATime) {
  for (const uint32_t seed : {0u, 1u, 0x9E3779B9u}) {
    for (const uint64_t steps : {0ull, 1ull, 2ull, 7ull, 12345ull}) {
      TRandom stepped(seed), jumped(seed);
      for (uint64_t i = 0; i < steps; ++i) stepped.Below(2);
      jumped.Jump(steps);
      EXPECT_EQ(jumped.State(), stepped.State()) << seed << " " << steps;
    }
    // The generator's period is 2^32: jumping a multiple of it changes
    // nothing, so 2^40 + 5 steps are 5 steps.
    TRandom five(seed), far(seed), round(seed);
    for (int i = 0; i < 5; ++i) five.Below(2);
    far.Jump((uint64_t{1} << 40) + 5);
    round.Jump(uint64_t{1} << 32);
    EXPECT_EQ(far.State(), five.State()) << seed;
    EXPECT_EQ(round.State(), seed);
  }
}

template <class Kind>
TAlgorithmNames<Kind> Names() {
  TAlgorithmNames<Kind> names;
  for (std::size_t i = 0; i < Kind::N; ++i) names[i] = "A";
  return names;
}

// What every call of a run searched, by cell, in call order.
using TCalls = std::map<std::pair<int32_t, int32_t>, std::vector<std::string>>;

struct CellTagger : ICallProbe {
  void Before() override {}
  void After(int32_t m, int32_t sigma, int) override { calls[{m, sigma}].push_back(last); }
  std::string last;
  TCalls calls;
};

template <class Kind>
TCalls Calls(const TSettings& s, TPatternSource patterns, std::span<const TTextRow> texts,
             TGridPart part) {
  TKindState<Kind> state;
  state.Settings = s;
  state.Statistics.Resize(s.MaxM, s.MaxSigma);
  state.Enabled.fill(false);
  state.Enabled[1] = state.Enabled[Kind::N - 1] = true;
  CellTagger tagger;
  TRunSetup setup;
  setup.Options.Patterns = patterns;
  setup.Texts = texts;
  setup.Part = part;
  setup.Probe = &tagger;
  ScriptedHost host;
  host.check_hits = false;
  bool running = false;
  RandomGenerator().Seed(77);
  RunBenchmark<Kind>(
      state, running, Names<Kind>(), host,
      [&](const TRunCase& c, int, THitList<Kind>*) {
        tagger.last = c.Text + "|" + c.Pattern;
        for (const std::string& p : c.Patterns) tagger.last += "|" + p;
        return true;
      },
      setup);
  return tagger.calls;
}

template <class Kind>
void ExpectPartsMakeTheWhole(const TSettings& s, TPatternSource patterns,
                             std::span<const TTextRow> texts, const std::string& what) {
  const TCalls whole = Calls<Kind>(s, patterns, texts, {});
  ASSERT_EQ(whole.size(), static_cast<std::size_t>(s.MaxM * (s.MaxSigma - 1))) << what;
  for (const int32_t n : {1, 3, 7}) {
    TCalls joined;
    for (int32_t k = 0; k < n; ++k)
      for (auto& [cell, calls] : Calls<Kind>(s, patterns, texts, {k, n})) {
        EXPECT_TRUE((TGridPart{k, n}.Contains(cell.first, cell.second, s.MaxM))) << what;
        EXPECT_TRUE(joined.emplace(cell, calls).second) << what << ": two parts measured a cell";
      }
    EXPECT_TRUE(joined == whole) << what << ", " << n << " parts";
  }
}

TEST(GridParts, PartsDrawExactlyTheWholeRunsTextsAndPatterns) {
  TSettings s;
  s.MaxM = 5;
  s.MaxSigma = 5;
  s.Iterations = 2;
  s.TextSize = 40;
  s.Count = 3;
  s.ErrorQuote = 30;
  for (int32_t mode = 0; mode <= 2; ++mode)
    for (const TPatternSource source : {TPatternSource::Random, TPatternSource::Text}) {
      s.CreateText = mode;
      // m up to 5 against a text of 4 bytes: cut patterns fall back to random ones.
      for (const int32_t size : {40, 4}) {
        s.TextSize = size;
        const std::string what = "mode " + std::to_string(mode) + ", " +
                                 (source == TPatternSource::Text ? "cut" : "random") +
                                 " patterns, text " + std::to_string(size);
        ExpectPartsMakeTheWhole<TSimpleKind>(s, source, {}, "exact, " + what);
        ExpectPartsMakeTheWhole<TMultiKind>(s, source, {}, "multi, " + what);
        ExpectPartsMakeTheWhole<TApproxKind>(s, source, {}, "approx, " + what);
      }
    }

  // Real texts: only the patterns are drawn.
  std::vector<TTextRow> texts(2);
  texts[0].Bytes = "abracadabra, abracadabra";
  texts[1].Bytes = std::string("\x00\x01\xfe\xff mixed bytes \x7f", 19);
  for (TTextRow& row : texts) DescribeAlphabet(row);
  s.MaxSigma = 3;
  for (const TPatternSource source : {TPatternSource::Random, TPatternSource::Text})
    ExpectPartsMakeTheWhole<TMultiKind>(s, source, texts, "multi over real texts");
}

// The fixed pass's batches of a run, with the generator's state after each.
struct BatchRecorder : IRunSink {
  void Batch(const TCellBatch& b) override {
    if (b.FirstIteration != 0) return;
    order.push_back({b.M, b.Sigma});
    TRecordedCell& cell = cells[{b.M, b.Sigma}];
    cell.Times.assign(b.Times.begin(), b.Times.end());
    cell.Hits.assign(b.Hits.begin(), b.Hits.end());
    cell.StateAfter = RandomGenerator().State();
  }
  std::vector<std::pair<int32_t, int32_t>> order;
  TRecordedCells cells;
};

TEST(GridParts, AResumedRunTakesItsRecordedCellsAndMeasuresTheRestAsTheWholeRunDid) {
  TSettings s;
  s.MaxM = 4;
  s.MaxSigma = 4;
  s.Iterations = 2;
  s.TextSize = 50;
  s.Count = 2;
  const auto run = [&](const TRecordedCells* recorded, BatchRecorder& batches, ScriptedHost& host) {
    TKindState<TMultiKind> state;
    state.Settings = s;
    state.Statistics.Resize(s.MaxM, s.MaxSigma);
    CellTagger tagger;
    TRunSetup setup;
    setup.Probe = &tagger;
    setup.Sinks = {&batches};
    setup.Recorded = recorded;
    bool running = false;
    RandomGenerator().Seed(5);
    RunBenchmark<TMultiKind>(
        state, running, Names<TMultiKind>(), host,
        [&](const TRunCase& c, int, THitList<TMultiKind>*) {
          tagger.last = c.Text;
          for (const std::string& p : c.Patterns) tagger.last += "|" + p;
          return true;
        },
        setup);
    return tagger.calls;
  };
  for (int32_t mode = 0; mode <= 2; ++mode) {
    s.CreateText = mode;
    BatchRecorder whole_batches;
    ScriptedHost whole_host;
    const TCalls whole = run(nullptr, whole_batches, whole_host);
    for (const std::size_t done : {std::size_t{1}, std::size_t{6}}) {
      TRecordedCells recorded;
      for (std::size_t i = 0; i < done; ++i)
        recorded[whole_batches.order[i]] = whole_batches.cells[whole_batches.order[i]];
      BatchRecorder batches;
      ScriptedHost host;
      const TCalls calls = run(&recorded, batches, host);
      EXPECT_TRUE(host.warnings.empty()) << mode;
      EXPECT_EQ(batches.order, whole_batches.order) << mode;
      for (const auto& [cell, expected] : whole) {
        const auto it = calls.find(cell);
        if (recorded.count(cell) > 0) {
          EXPECT_TRUE(it == calls.end()) << "a recorded cell was measured again";
          EXPECT_EQ(batches.cells[cell].Times, recorded[cell].Times);
        } else {
          EXPECT_TRUE(it != calls.end() && it->second == expected)
              << "mode " << mode << ", " << done << " done, m " << cell.first;
        }
      }
      for (const auto& [cell, record] : whole_batches.cells)
        EXPECT_EQ(batches.cells[cell].StateAfter, record.StateAfter);
    }
    // A checkpoint of other texts is noticed at its first cell.
    TRecordedCells wrong;
    wrong[whole_batches.order[0]] = whole_batches.cells[whole_batches.order[0]];
    wrong.begin()->second.StateAfter ^= 1;
    BatchRecorder batches;
    ScriptedHost host;
    run(&wrong, batches, host);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_NE(host.warnings[0].find("Checkpoint does not fit"), std::string::npos);
    EXPECT_TRUE(batches.order.empty());
    EXPECT_TRUE(host.log.empty());
  }
}

}  // namespace
}  // namespace mb
