// The comparison of two runs: the ratio summary, the sample grid, and
// CompareRuns on small grids and on grids with a machine's drift.

#include "core/run_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace mb {
namespace {

TEST(SummarizeRatios, GeometricMeanAndSpread) {
  struct Case {
    std::vector<double> ratios;
    double geo, spread, min, max;
  };
  // ln 2 and -ln 2: sd = ln 2 * sqrt 2 = 0.98026, e^0.98026 = 2.66514.
  const Case cases[] = {{{2, 0.5}, 1, 2.66514, 0.5, 2},
                        {{1, 4}, 2, 2.66514, 1, 4},
                        {{1.5, 1.5, 1.5}, 1.5, 1, 1.5, 1.5},
                        {{1.2}, 1.2, 1, 1.2, 1.2},
                        {{}, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    const TRatioSummary s = SummarizeRatios(c.ratios);
    EXPECT_EQ(s.Count, static_cast<int32_t>(c.ratios.size()));
    EXPECT_NEAR(s.GeoMean, c.geo, 1e-9);
    EXPECT_NEAR(s.Spread, c.spread, 1e-5);
    EXPECT_DOUBLE_EQ(s.Min, c.min);
    EXPECT_DOUBLE_EQ(s.Max, c.max);
  }
}

TEST(SampleGrid, KeepsEachSlotsSamplesInOrder) {
  TSampleGrid g(3, 4, 2);
  g.Add(1, 2, 0, 10);
  g.Add(3, 4, 1, 30);
  g.Add(1, 2, 0, 11);
  g.Add(4, 2, 0, 99);  // outside the grid
  g.Add(1, 1, 0, 99);
  g.Add(1, 2, 2, 99);                   // no such algorithm
  EXPECT_TRUE(g.Get(1, 2, 0).empty());  // nothing readable before Finish
  g.Finish();
  EXPECT_EQ(std::vector<double>(g.Get(1, 2, 0).begin(), g.Get(1, 2, 0).end()),
            (std::vector<double>{10, 11}));
  g.Add(1, 2, 0, 12);
  g.Finish();
  EXPECT_EQ(g.Get(1, 2, 0).size(), 3u);
  EXPECT_EQ(g.Get(1, 2, 0)[2], 12);
  EXPECT_EQ(g.Get(3, 4, 1).size(), 1u);
  EXPECT_TRUE(g.Get(2, 3, 0).empty());
  EXPECT_EQ(g.Count(), 4);
}

// A grid of 2 x 3 cells (m 1..2, sigma 2..3) and three algorithms whose
// times are base[a] * (m + sigma); algorithm 0 wins everywhere but (2, 3),
// where algorithm 1 does. Other sizes on request.
TComparedRun Fixture(int32_t maxM = 2, int32_t maxSigma = 3) {
  TComparedRun r;
  r.MaxM = maxM;
  r.MaxSigma = maxSigma;
  r.Algorithms = 3;
  r.Means.assign(static_cast<std::size_t>(maxM * (maxSigma - 1) * 3), 0);
  const int64_t base[] = {100, 120, 300};
  for (int32_t m = 1; m <= maxM; ++m)
    for (int32_t sigma = 2; sigma <= maxSigma; ++sigma)
      for (int a = 0; a < 3; ++a) r.Means[r.MeanIndex(m, sigma, a)] = base[a] * (m + sigma);
  if (maxM >= 2 && maxSigma >= 3) r.Means[r.MeanIndex(2, 3, 1)] = 400;  // beats 500
  return r;
}

// Five samples per cell and algorithm around its mean, scaled by factor for algorithm slow.
void AddSamples(TComparedRun& r, int slow = -1, double factor = 1) {
  TSampleGrid g(r.MaxM, r.MaxSigma, r.Algorithms);
  const double spread[] = {0.98, 0.99, 1.0, 1.01, 1.02};
  for (int32_t m = 1; m <= r.MaxM; ++m)
    for (int32_t sigma = 2; sigma <= r.MaxSigma; ++sigma)
      for (int a = 0; a < r.Algorithms; ++a)
        for (double s : spread)
          g.Add(m, sigma, a,
                static_cast<double>(r.Mean(m, sigma, a)) * s * (a == slow ? factor : 1));
  g.Finish();
  r.Samples = std::move(g);
}

void SlowDown(TComparedRun& r, int a, double factor) {
  for (int32_t m = 1; m <= r.MaxM; ++m)
    for (int32_t sigma = 2; sigma <= r.MaxSigma; ++sigma) {
      int64_t& t = r.Means[r.MeanIndex(m, sigma, a)];
      t = static_cast<int64_t>(std::llround(static_cast<double>(t) * factor));
    }
}

TEST(CompareRuns, AFileAgainstItself) {
  for (const bool samples : {false, true}) {
    SCOPED_TRACE(samples ? "with samples" : "means only");
    TComparedRun a = Fixture(3, 4);
    if (samples) AddSamples(a);
    TCompareOptions options;
    options.SlowerLimit = 1.05;
    const TRunComparison c = CompareRuns(a, a, options);
    EXPECT_EQ(c.Cells, 9);
    EXPECT_EQ(c.DecidedInBoth, 9);
    EXPECT_EQ(c.SameWinner, 9);
    EXPECT_EQ(c.LeftOutA, 0);
    EXPECT_EQ(c.LeftOutB, 0);
    EXPECT_TRUE(c.WinnerChanges.empty());
    EXPECT_DOUBLE_EQ(c.Drift.Factor, 1);
    ASSERT_EQ(c.Algorithms.size(), 3u);
    for (const TAlgorithmChange& x : c.Algorithms) {
      EXPECT_DOUBLE_EQ(x.Ratios.GeoMean, 1);
      EXPECT_EQ(x.SampledCells, samples ? 9 : 0);
      ASSERT_TRUE(x.Interval.has_value());
      EXPECT_DOUBLE_EQ(x.Interval->Low, 1);
      EXPECT_DOUBLE_EQ(x.Interval->High, 1);
      EXPECT_EQ(x.Change, TChangeKind::Unchanged);
      EXPECT_EQ(x.Moved, 0);
      EXPECT_FALSE(x.OverLimit);
    }
    EXPECT_EQ(c.CellChanges.size(), 27u);
    for (const TCellChange& x : c.CellChanges) EXPECT_FALSE(x.Significant);
    for (const TMapRatio& cell : c.Map) {
      EXPECT_TRUE(cell.Neutral);
      EXPECT_FALSE(cell.WinnerChanged);
    }
  }
}

TEST(CompareRuns, OneAlgorithmMadeSlower) {
  for (const bool samples : {false, true}) {
    SCOPED_TRACE(samples ? "with samples" : "means only");
    TComparedRun a = Fixture(3, 4), b = Fixture(3, 4);
    SlowDown(b, 0, 1.5);
    if (samples) {
      AddSamples(a);
      AddSamples(b);  // from b's means, already 1.5 times slower
    }
    TCompareOptions options;
    options.SlowerLimit = 1.05;
    const TRunComparison c = CompareRuns(a, b, options);
    ASSERT_EQ(c.Algorithms.size(), 3u);
    // One of three cannot move the drift.
    EXPECT_DOUBLE_EQ(c.Drift.Factor, 1);
    EXPECT_NEAR(c.Algorithms[0].Ratios.GeoMean, 1.5, 1e-9);
    EXPECT_NEAR(c.Algorithms[0].Relative, 1.5, 1e-9);
    EXPECT_TRUE(c.Algorithms[0].OverLimit);
    EXPECT_FALSE(c.Algorithms[1].OverLimit);
    EXPECT_EQ(c.Algorithms[0].Change, TChangeKind::Slower);
    EXPECT_EQ(c.Algorithms[1].Change, TChangeKind::Unchanged);
    // Every cell moved, by the change itself: no placement note.
    EXPECT_EQ(c.Algorithms[0].Moved, 1);
    EXPECT_FALSE(c.Algorithms[0].Placement);
    // 100 * 1.5 * (m + sigma) against 120 * (m + sigma): algorithm 1 wins
    // the eight cells algorithm 0 won; the worst first: all 120/100.
    EXPECT_EQ(c.SameWinner, 1);
    ASSERT_EQ(c.WinnerChanges.size(), 8u);
    for (const TWinnerChange& w : c.WinnerChanges) {
      EXPECT_EQ(w.WinnerA, 0);
      EXPECT_EQ(w.WinnerB, 1);
      EXPECT_NEAR(w.Ratio, 1.2, 1e-9);
    }
    int outlined = 0;
    for (const TMapRatio& cell : c.Map) outlined += cell.WinnerChanged;
    EXPECT_EQ(outlined, 8);

    // A limit above the change: nothing trips.
    options.SlowerLimit = 1.6;
    EXPECT_FALSE(CompareRuns(a, b, options).Algorithms[0].OverLimit);
  }
}

TEST(CompareRuns, FewerThanSixCellsDecideNothing) {
  // A cell is one observation however many samples it has: below six cells
  // no interval reaches 95 %, so not even a 50 % change is called one; six
  // cells give [min, max] (coverage 1 - 2/64).
  for (const int cells : {1, 5, 6}) {
    SCOPED_TRACE(cells);
    TComparedRun a = Fixture(1, cells + 1), b = Fixture(1, cells + 1);
    SlowDown(b, 0, 1.5);
    AddSamples(a);
    AddSamples(b);
    TCompareOptions options;
    options.SlowerLimit = 1.05;
    const TAlgorithmChange x = CompareRuns(a, b, options).Algorithms[0];
    EXPECT_NEAR(x.Relative, 1.5, 1e-9);
    EXPECT_EQ(x.Interval.has_value(), cells == 6);
    EXPECT_EQ(x.Change, cells == 6 ? TChangeKind::Slower : TChangeKind::Unchanged);
    EXPECT_EQ(x.OverLimit, cells == 6);
  }
}

TEST(CompareRuns, GridsOfDifferentSizeCompareTheirOverlap) {
  // A: m 1..2, sigma 2..3 (4 cells); B: m 1..3, sigma 2..2 (3 cells).
  const TComparedRun a = Fixture(2, 3), b = Fixture(3, 2);
  const TRunComparison c = CompareRuns(a, b);
  EXPECT_EQ(c.MaxM, 2);
  EXPECT_EQ(c.MaxSigma, 2);
  EXPECT_EQ(c.Cells, 2);
  EXPECT_EQ(c.LeftOutA, 2);
  EXPECT_EQ(c.LeftOutB, 1);
  EXPECT_EQ(c.Map.size(), 2u);

  // An unmeasured cell inside the overlap is left out too.
  TComparedRun holey = Fixture(2, 3);
  for (int alg = 0; alg < 3; ++alg) holey.Means[holey.MeanIndex(1, 3, alg)] = 0;
  const TRunComparison h = CompareRuns(a, holey);
  EXPECT_EQ(h.Cells, 3);
  EXPECT_EQ(h.LeftOutA, 1);
  EXPECT_EQ(h.LeftOutB, 0);
}

TEST(CompareRuns, VerdictsCountOnlyWhereDecidedInBoth) {
  TComparedRun a = Fixture(), b = Fixture();
  TOutcomeGrid outcomes;
  for (int32_t m = 1; m <= 2; ++m)
    for (int32_t sigma = 2; sigma <= 3; ++sigma)
      outcomes.Set(m, sigma, {m == 1 && sigma == 3 ? TVerdict::Tie : TVerdict::Decided, 0, {}, {}});
  b.Outcomes = outcomes;  // (1, 3) tied; a .dpl side counts everything decided
  const TRunComparison c = CompareRuns(a, b);
  EXPECT_EQ(c.DecidedInBoth, 3);
  EXPECT_EQ(c.SameWinner, 3);
}

TEST(CompareRuns, OneAlgorithmOnlyAndTheMapsNoise) {
  TComparedRun a = Fixture(), b = Fixture();
  SlowDown(b, 2, 1.03);
  SlowDown(b, 0, 1.5);  // the cells' middle ratio, and so the drift, is 1.03
  TCompareOptions options;
  options.Algorithm = 2;
  const TRunComparison c = CompareRuns(a, b, options);
  ASSERT_EQ(c.Algorithms.size(), 1u);
  EXPECT_EQ(c.Algorithms[0].Algorithm, 2);
  for (const TCellChange& x : c.CellChanges) EXPECT_EQ(x.Algorithm, 2);
  EXPECT_TRUE(c.WinnerChanges.empty());  // algorithm 2 never wins
  for (const TMapRatio& cell : c.Map) {
    EXPECT_NEAR(cell.Ratio, 1.03, 0.01);
    EXPECT_TRUE(cell.Neutral);
  }
  options.Algorithm = 0;
  const TRunComparison z = CompareRuns(a, b, options);
  EXPECT_EQ(z.WinnerChanges.size(), 3u);
  for (const TMapRatio& cell : z.Map) EXPECT_FALSE(cell.Neutral);
}

TEST(CompareRuns, TheMapIsGreyWhereTheDriftExplainsTheCell) {
  // Everything 4 % slower: beyond the 3 % margin, but all of it drift.
  TComparedRun a = Fixture(3, 4), b = Fixture(3, 4);
  for (int alg = 0; alg < 3; ++alg) SlowDown(b, alg, 1.04);
  TRunComparison c = CompareRuns(a, b);
  EXPECT_NEAR(c.Drift.Factor, 1.04, 1e-9);
  for (const TMapRatio& cell : c.Map) {
    EXPECT_NEAR(cell.Ratio, 1.04, 1e-9);  // the colour keeps the ratio as measured
    EXPECT_TRUE(cell.Neutral);
  }
  for (const TAlgorithmChange& x : c.Algorithms) EXPECT_EQ(x.Change, TChangeKind::Unchanged);
  // 10 % more for algorithm 0 on top shows in its map.
  SlowDown(b, 0, 1.10);
  TCompareOptions options;
  options.Algorithm = 0;
  c = CompareRuns(a, b, options);
  EXPECT_NEAR(c.Drift.Factor, 1.04, 1e-9);  // from every algorithm, not only the reported
  for (const TMapRatio& cell : c.Map) EXPECT_FALSE(cell.Neutral);
  EXPECT_EQ(c.Algorithms[0].Change, TChangeKind::Slower);
}

// Uniform in [0, 1) from a key (splitmix64): noise that is the same on every build.
double Uniform(uint64_t key) {
  uint64_t z = key * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E5Full;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
}

// 14 algorithms on m 1..6, sigma 2..7 (36 cells), each time off by up to
// +-noise/2 at random per run, cell and algorithm; the cell's time is also
// the median of its five samples where samples asks for them. factor(alg,
// m, sigma) scales the times.
template <typename Factor>
TComparedRun NoisyRun(uint64_t run, bool samples, Factor factor, double noise = 0.04) {
  constexpr int kAlgorithms = 14;
  TComparedRun r;
  r.MaxM = 6;
  r.MaxSigma = 7;
  r.Algorithms = kAlgorithms;
  r.Means.assign(static_cast<std::size_t>(6 * 6 * kAlgorithms), 0);
  for (int32_t m = 1; m <= 6; ++m)
    for (int32_t sigma = 2; sigma <= 7; ++sigma)
      for (int a = 0; a < kAlgorithms; ++a) {
        const uint64_t key =
            ((run * 8 + static_cast<uint64_t>(m)) * 8 + static_cast<uint64_t>(sigma)) * 16 +
            static_cast<uint64_t>(a);
        r.Means[r.MeanIndex(m, sigma, a)] =
            std::llround((1000.0 + 100 * a) * (m + sigma) * (1 + noise * (Uniform(key) - 0.5)) *
                         factor(a, m, sigma));
      }
  if (samples) AddSamples(r);
  return r;
}

TEST(CompareRuns, JudgesEachAlgorithmRelativeToTheDrift) {
  struct Case {
    double drift;
    int changed;  // the algorithm changed on top of the drift; -1 none
    double change;
    TChangeKind kind;
  };
  const Case cases[] = {{1.04, -1, 1, TChangeKind::Unchanged},
                        {1.04, 7, 1.10, TChangeKind::Slower},
                        {0.96, 7, 1.10, TChangeKind::Slower},
                        {1.00, 7, 0.90, TChangeKind::Faster}};
  for (const bool samples : {false, true})
    for (const Case& k : cases) {
      SCOPED_TRACE(::testing::Message() << "drift " << k.drift << ", algorithm " << k.changed
                                        << " x" << k.change << (samples ? ", samples" : ""));
      const TComparedRun a = NoisyRun(1, samples, [](int, int32_t, int32_t) { return 1.0; });
      const TComparedRun b = NoisyRun(2, samples, [&](int alg, int32_t, int32_t) {
        return k.drift * (alg == k.changed ? k.change : 1);
      });
      TCompareOptions options;
      options.SlowerLimit = 1.03;
      const TRunComparison c = CompareRuns(a, b, options);
      EXPECT_NEAR(c.Drift.Factor, k.drift, 0.01);
      ASSERT_EQ(c.Algorithms.size(), 14u);
      for (const TAlgorithmChange& x : c.Algorithms) {
        SCOPED_TRACE(x.Algorithm);
        const bool changed = x.Algorithm == k.changed;
        const double truth = changed ? k.change : 1;
        EXPECT_EQ(x.Change, changed ? k.kind : TChangeKind::Unchanged);
        EXPECT_EQ(x.OverLimit, changed && k.kind == TChangeKind::Slower);
        EXPECT_NEAR(x.Relative, truth, 0.02);
        ASSERT_TRUE(x.Interval.has_value());
        EXPECT_LE(x.Interval->Low, truth);
        EXPECT_GE(x.Interval->High, truth);
        EXPECT_FALSE(x.Placement);
        if (!changed) {
          EXPECT_NEAR(x.Ratios.GeoMean, k.drift, 0.02);  // B/A is shown as measured
        }
      }
    }
}

TEST(CompareRuns, AnEntryThatMovesInPlacesIsFlaggedNotChanged) {
  // Algorithm 3 moves by +-20 % in about 30 % of the cells, algorithm 5 is
  // 50 % slower everywhere; the machine 4 % slower; +-0.5 % noise keeps the
  // moved cells clear of x/1.15.
  const auto moved = [](int32_t m, int32_t sigma) {
    return Uniform(static_cast<uint64_t>(m * 100 + sigma)) < 0.3;
  };
  const TComparedRun a = NoisyRun(
      1, false, [](int, int32_t, int32_t) { return 1.0; }, 0.01);
  const TComparedRun b = NoisyRun(
      2, false,
      [&](int alg, int32_t m, int32_t sigma) {
        if (alg == 3 && moved(m, sigma)) return 1.04 * ((m + sigma) % 2 == 0 ? 1.2 : 1 / 1.2);
        return alg == 5 ? 1.04 * 1.5 : 1.04;
      },
      0.01);
  int movedCells = 0;
  for (int32_t m = 1; m <= 6; ++m)
    for (int32_t sigma = 2; sigma <= 7; ++sigma) movedCells += moved(m, sigma);
  ASSERT_GT(movedCells, 36 * 0.15);
  ASSERT_LT(movedCells, 36 * 0.45);

  const TRunComparison c = CompareRuns(a, b);
  for (const TAlgorithmChange& x : c.Algorithms) {
    SCOPED_TRACE(x.Algorithm);
    if (x.Algorithm == 3) {
      EXPECT_EQ(x.Change, TChangeKind::Unchanged);
      EXPECT_NEAR(x.Moved, movedCells / 36.0, 1e-9);
      EXPECT_TRUE(x.Placement);
    } else if (x.Algorithm == 5) {
      EXPECT_EQ(x.Change, TChangeKind::Slower);
      EXPECT_EQ(x.Moved, 1);
      EXPECT_FALSE(x.Placement);  // its cells moved because it changed
    } else {
      EXPECT_EQ(x.Change, TChangeKind::Unchanged);
      EXPECT_EQ(x.Moved, 0);
      EXPECT_FALSE(x.Placement);
    }
  }
}

}  // namespace
}  // namespace mb
