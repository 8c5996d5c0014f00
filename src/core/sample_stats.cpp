#include "core/sample_stats.h"

#include <algorithm>
#include <cmath>

namespace mb {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half),
                   values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
  return (lower + upper) / 2;
}

TSampleSummary Summarize(std::span<const double> samples) {
  TSampleSummary s;
  s.Count = static_cast<int64_t>(samples.size());
  if (samples.empty()) return s;
  std::vector<double> values(samples.begin(), samples.end());
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  s.Min = *lo;
  s.Max = *hi;
  double sum = 0;
  for (double v : values) sum += v;
  s.Mean = sum / static_cast<double>(values.size());
  if (values.size() > 1) {
    double squares = 0;
    for (double v : values) squares += (v - s.Mean) * (v - s.Mean);
    s.StdDev = std::sqrt(squares / static_cast<double>(values.size() - 1));
  }
  s.Median = Median(values);
  for (double& v : values) v = std::fabs(v - s.Median);
  s.Mad = kMadNormalScale * Median(std::move(values));
  return s;
}

double SignTestTail(int n, int k) {
  if (k <= 0) return 1;
  if (k > n) return 0;
  // Sum of C(n, j) / 2^n for j >= k, in logarithms so that n in the
  // thousands neither overflows nor underflows early.
  double tail = 0;
  for (int j = k; j <= n; ++j)
    tail += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) -
                     n * std::log(2.0));
  return std::min(tail, 1.0);
}

int MedianIntervalRank(int n, double coverage) {
  // P(X < r) = P(X <= r - 1) = P(X >= n - r + 1) by symmetry.
  int best = 0;
  for (int r = 1; 2 * r <= n + 1; ++r) {
    if (1 - 2 * SignTestTail(n, n - r + 1) >= coverage)
      best = r;
    else
      break;
  }
  return best;
}

}  // namespace mb
