#pragma once
// Statistics over timed samples, as pure functions: summaries (median, MAD,
// mean, standard deviation) and the sign test on paired samples with its
// distribution-free confidence interval for the median.

#include <cstdint>
#include <span>
#include <vector>

namespace mb {

// Scale that makes the median absolute deviation of a normal sample estimate
// its standard deviation (1 / Phi^-1(3/4); Rousseeuw & Croux 1993).
inline constexpr double kMadNormalScale = 1.4826;

struct TSampleSummary {
  int64_t Count = 0;
  double Mean = 0, Median = 0, Min = 0, Max = 0;
  double StdDev = 0;  // sample standard deviation (n - 1); 0 for fewer than two samples
  double Mad = 0;     // median absolute deviation, scaled by kMadNormalScale
};

// Summary of the samples; all zero for an empty span.
TSampleSummary Summarize(std::span<const double> samples);

// Median of a copy (the mean of the two middle values for an even count); 0 when empty.
double Median(std::vector<double> values);

// P(X >= k) for X ~ Binomial(n, 1/2): the one-sided p-value of the sign test
// that sees k of n paired differences on one side.
double SignTestTail(int n, int k);

// Order-statistic confidence interval for the median of n values: the
// interval [x(r), x(n - r + 1)] (1-based order statistics) with the largest r
// whose coverage 1 - 2 P(X < r) is at least `coverage`. Returns r, or 0 when
// even [min, max] does not reach the coverage (too few values).
int MedianIntervalRank(int n, double coverage);

}  // namespace mb
