// The comparison of two runs: the rank test against hand-counted
// distributions, the ratio summary, and CompareRuns on small grids.

#include "core/run_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mb {
namespace {

std::vector<double> Range(double from, double to, double step = 1) {
  std::vector<double> v;
  for (double x = from; x <= to + 1e-9; x += step) v.push_back(x);
  return v;
}

TEST(MannWhitneyU, MatchesHandCountedDistributions) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
    double scale;
    double u, greater, less, two;
  };
  // U for sizes 3, 3 takes 0..9 with counts 1 1 2 3 3 3 3 2 1 1 of 20;
  // for 5, 5 the extremes have 1 of 252 arrangements each.
  const Case cases[] = {
      {"separated 3 and 3", {1, 2, 3}, {4, 5, 6}, 1, 9, 1.0 / 20, 1, 2.0 / 20},
      {"separated the other way", {4, 5, 6}, {1, 2, 3}, 1, 0, 1, 1.0 / 20, 2.0 / 20},
      {"separated 5 and 5", {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, 1, 25, 1.0 / 252, 1, 2.0 / 252},
      {"interleaved", {1, 3, 5}, {2, 4, 6}, 1, 6, 7.0 / 20, 16.0 / 20, 14.0 / 20},
      // x scaled by 1.5: {1.5, 3, 4.5} against {4, 5, 6} leaves U = 8.
      {"scaled x", {1, 2, 3}, {4, 5, 6}, 1.5, 8, 2.0 / 20, 19.0 / 20, 4.0 / 20},
      // Mid-ranks 1 | 3 3 3 | 5.5 5.5; y holds 3, 5.5, 5.5: U = 8. Of the 20
      // choices, 3 reach the rank sum 14 (U 8) and 3 the least, 7 (U 1).
      {"ties", {1, 2, 2}, {2, 3, 3}, 1, 8, 3.0 / 20, 1, 6.0 / 20},
      {"all tied", {7, 7}, {7, 7}, 1, 2, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TUTest t = MannWhitneyU(c.x, c.y, c.scale);
    EXPECT_TRUE(t.Exact);
    EXPECT_DOUBLE_EQ(t.U, c.u);
    EXPECT_DOUBLE_EQ(t.MeanU, static_cast<double>(c.x.size() * c.y.size()) / 2);
    EXPECT_NEAR(t.PGreater, c.greater, 1e-12);
    EXPECT_NEAR(t.PLess, c.less, 1e-12);
    EXPECT_NEAR(t.PTwoSided, c.two, 1e-12);
  }
}

TEST(MannWhitneyU, NormalApproximationBeyondTheExactLimit) {
  // 51 and 51, y = x + 1/2: U = 1 + 2 + ... + 51 = 1326 against a mean of
  // 1300.5; sd = sqrt(51 * 51 * 103 / 12) = 149.41, z = (25.5 - 0.5) / sd.
  const std::vector<double> x = Range(1, 51), y = Range(1.5, 51.5);
  const TUTest t = MannWhitneyU(x, y);
  EXPECT_FALSE(t.Exact);
  EXPECT_DOUBLE_EQ(t.U, 1326);
  EXPECT_NEAR(t.PGreater, 0.433560, 1e-6);
  EXPECT_NEAR(t.PTwoSided, 0.867120, 1e-6);

  // At 50 and 50 the exact distribution is used; it must agree with the
  // approximation where that is good (the middle of the distribution).
  const std::vector<double> x50 = Range(1, 50), y50 = Range(1.5, 50.5);
  const TUTest exact = MannWhitneyU(x50, y50);
  EXPECT_TRUE(exact.Exact);
  EXPECT_DOUBLE_EQ(exact.U, 1275);
  const double sd = std::sqrt(50.0 * 50 * 101 / 12);
  EXPECT_NEAR(exact.PGreater, 0.5 * std::erfc((25 - 0.5) / sd / std::sqrt(2.0)), 2e-3);
  EXPECT_NEAR(exact.PGreater + exact.PLess, 1 + 0 /* P(U = 1275) */, 0.02);
}

TEST(MannWhitneyU, StrataAreRankedApart) {
  // Two cells of very different speed, each separated: pooled, the slow
  // cell's x would outrank the fast cell's y. Stratified, each cell gives
  // U = 9 of 9, and P(both) = (1/20)^2.
  const std::vector<double> fastX = {1, 2, 3}, fastY = {4, 5, 6};
  const std::vector<double> slowX = {100, 200, 300}, slowY = {400, 500, 600};
  const TSamplePair strata[] = {{fastX, fastY}, {slowX, slowY}, {{}, fastY}};
  const TUTest t = StratifiedMannWhitneyU(strata);
  EXPECT_TRUE(t.Exact);
  EXPECT_DOUBLE_EQ(t.U, 18);
  EXPECT_DOUBLE_EQ(t.MeanU, 9);
  EXPECT_NEAR(t.PGreater, 1.0 / 400, 1e-12);
  EXPECT_NEAR(t.PTwoSided, 2.0 / 400, 1e-12);

  // 101 cells of 5 and 5 exceed the exact limit: 51 slower, 50 faster give
  // U = 51 * 25 against a mean of 101 * 12.5; the variance is 101 * 25 * 11 / 12.
  const std::vector<double> low = {1, 2, 3, 4, 5}, high = {6, 7, 8, 9, 10};
  std::vector<TSamplePair> many;
  for (int i = 0; i < 101; ++i)
    many.push_back(i < 51 ? TSamplePair{low, high} : TSamplePair{high, low});
  const TUTest n = StratifiedMannWhitneyU(many);
  EXPECT_FALSE(n.Exact);
  EXPECT_DOUBLE_EQ(n.U, 51 * 25);
  EXPECT_NEAR(n.PTwoSided, 0.803030, 1e-6);
}

TEST(MannWhitneyU, EmptySideSaysNothing) {
  const std::vector<double> x = {1, 2};
  const TUTest t = MannWhitneyU(x, {});
  EXPECT_EQ(t.PTwoSided, 1);
  EXPECT_EQ(t.PGreater, 1);
  EXPECT_EQ(t.U, 0);
}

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
