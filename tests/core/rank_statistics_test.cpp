// The rank tests against hand-counted distributions, the normal
// approximation beyond the exact limit, and the stratified form.

#include "core/rank_statistics.h"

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

}  // namespace
}  // namespace mb
