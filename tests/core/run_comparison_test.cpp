// The comparison of two runs: the ratio summary, the sample grid, and
// CompareRuns on small grids.

#include "core/run_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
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
    TComparedRun a = Fixture();
    if (samples) AddSamples(a);
    TCompareOptions options;
    options.SlowerLimit = 1.05;
    const TRunComparison c = CompareRuns(a, a, options);
    EXPECT_EQ(c.Cells, 4);
    EXPECT_EQ(c.DecidedInBoth, 4);
    EXPECT_EQ(c.SameWinner, 4);
    EXPECT_EQ(c.LeftOutA, 0);
    EXPECT_EQ(c.LeftOutB, 0);
    EXPECT_TRUE(c.WinnerChanges.empty());
    ASSERT_EQ(c.Algorithms.size(), 3u);
    for (const TAlgorithmChange& x : c.Algorithms) {
      EXPECT_DOUBLE_EQ(x.Ratios.GeoMean, 1);
      EXPECT_EQ(x.Change, samples ? TChangeKind::Unchanged : TChangeKind::NoSamples);
      EXPECT_FALSE(x.OverLimit);
    }
    EXPECT_EQ(c.CellChanges.size(), 12u);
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
    TComparedRun a = Fixture(), b = Fixture();
    SlowDown(b, 0, 1.5);
    if (samples) {
      AddSamples(a);
      AddSamples(b);  // from b's means, already 1.5 times slower
    }
    TCompareOptions options;
    options.SlowerLimit = 1.05;
    const TRunComparison c = CompareRuns(a, b, options);
    ASSERT_EQ(c.Algorithms.size(), 3u);
    EXPECT_NEAR(c.Algorithms[0].Ratios.GeoMean, 1.5, 1e-9);
    EXPECT_TRUE(c.Algorithms[0].OverLimit);
    EXPECT_FALSE(c.Algorithms[1].OverLimit);
    EXPECT_EQ(c.Algorithms[0].Change, samples ? TChangeKind::Slower : TChangeKind::NoSamples);
    EXPECT_EQ(c.Algorithms[1].Change, samples ? TChangeKind::Unchanged : TChangeKind::NoSamples);
    if (samples) {
      EXPECT_EQ(c.Algorithms[0].SampledCells, 4);
      // Each cell separated, 5 against 5: 1/252 per cell, 252^-4 together.
      EXPECT_LT(c.Algorithms[0].Test->PGreater, 1e-9);
      EXPECT_TRUE(c.Algorithms[0].LimitTest.has_value());
    }
    // 100 * 1.5 * (m + sigma) against 120 * (m + sigma): algorithm 1 wins
    // the three cells algorithm 0 won; the worst first: all 120/100.
    EXPECT_EQ(c.SameWinner, 1);
    ASSERT_EQ(c.WinnerChanges.size(), 3u);
    for (const TWinnerChange& w : c.WinnerChanges) {
      EXPECT_EQ(w.WinnerA, 0);
      EXPECT_EQ(w.WinnerB, 1);
      EXPECT_NEAR(w.Ratio, 1.2, 1e-9);
    }
    int outlined = 0;
    for (const TMapRatio& cell : c.Map) outlined += cell.WinnerChanged;
    EXPECT_EQ(outlined, 3);

    // A limit above the change: nothing trips.
    options.SlowerLimit = 1.6;
    EXPECT_FALSE(CompareRuns(a, b, options).Algorithms[0].OverLimit);
  }
}

TEST(CompareRuns, LimitNeedsTheTestWhereThereAreSamples) {
  // 6 % slower on average but with samples spread over +-20 %: the mean is
  // above a 5 % limit, the one-sided test against A * 1.05 is not.
  TComparedRun a = Fixture(1, 2), b = Fixture(1, 2);
  TSampleGrid ga(1, 2, 3), gb(1, 2, 3);
  for (double s : {0.8, 0.9, 1.0, 1.1, 1.2}) {
    ga.Add(1, 2, 0, 300 * s);
    gb.Add(1, 2, 0, 318 * s);
  }
  ga.Finish();
  gb.Finish();
  a.Samples = std::move(ga);
  b.Samples = std::move(gb);
  b.Means[b.MeanIndex(1, 2, 0)] = 318;
  TCompareOptions options;
  options.SlowerLimit = 1.05;
  const TRunComparison c = CompareRuns(a, b, options);
  EXPECT_NEAR(c.Algorithms[0].Ratios.GeoMean, 1.06, 1e-9);
  EXPECT_FALSE(c.Algorithms[0].OverLimit);
  EXPECT_EQ(c.Algorithms[0].Change, TChangeKind::Unchanged);
  // Without samples the mean alone decides.
  a.Samples.reset();
  EXPECT_TRUE(CompareRuns(a, b, options).Algorithms[0].OverLimit);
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
  SlowDown(b, 2, 1.03);  // inside the 5 % band
  SlowDown(b, 0, 1.5);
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

}  // namespace
}  // namespace mb
