#pragma once
// Rank statistics over timed samples, as pure functions.
//
// The rank test is the Mann-Whitney U test (Wilcoxon rank sum): mid-ranks
// for ties; the exact null distribution for small samples (both at most
// kUExactLimit without ties, kUTiesExactLimit with ties); beyond that the
// normal approximation with the tie correction of the variance and a
// continuity correction of 1/2.
//
// An algorithm's change over many cells is tested by the stratified form of
// the same test: every cell is a stratum of its own (its samples are ranked
// only against each other, so that cells of different speed do not mix),
// the strata's U statistics are summed, and the sum is judged against the
// sum of their null distributions: exactly (convolved) while the strata are
// few and small, else by the normal approximation with the summed means and
// variances. With one cell this is that cell's test.

#include <cstdint>
#include <span>

namespace mb {

inline constexpr int kUExactLimit = 50;
inline constexpr int kUTiesExactLimit = 25;
// The stratified test is exact while the summed pairs n_x * n_y stay at or below this.
inline constexpr int64_t kUExactPairLimit = 2500;

struct TUTest {
  double U = 0;         // pairs (x_i, y_j) with y_j > x_i, a tie counting 1/2
  double MeanU = 0;     // its mean under the null hypothesis, n_x n_y / 2
  double PGreater = 1;  // P(U >= observed): the one-sided p-value of "y tends to be larger"
  double PLess = 1;     // P(U <= observed): "y tends to be smaller"
  double PTwoSided = 1;
  bool Exact = false;  // from the exact distribution rather than the normal approximation
};

// The test of x against y; every x is multiplied by xScale first (a scale
// of 1.05 tests whether y exceeds x by more than 5 %). An empty side gives
// U = 0 and p-values 1.
TUTest MannWhitneyU(std::span<const double> x, std::span<const double> y, double xScale = 1);

// One stratum of the stratified test.
struct TSamplePair {
  std::span<const double> X, Y;
};

// The stratified test over the strata (empty strata ignored); xScale as above.
TUTest StratifiedMannWhitneyU(std::span<const TSamplePair> strata, double xScale = 1);

}  // namespace mb
