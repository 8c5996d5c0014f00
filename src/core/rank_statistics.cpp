#include "core/rank_statistics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace mb {

namespace {

// One stratum ranked: U in halves (2U is an integer with mid-ranks), the
// doubled mid-ranks of the pooled sample and the ties' correction term.
struct TRanked {
  int Nx = 0, Ny = 0;
  int64_t U2 = 0;               // 2U
  std::vector<int64_t> Ranks2;  // doubled mid-ranks of all values, ascending
  double TieTerm = 0;           // sum of t^3 - t over the groups of tied values
  bool Ties = false;
};

TRanked Rank(std::span<const double> x, std::span<const double> y, double xScale) {
  TRanked r;
  r.Nx = static_cast<int>(x.size());
  r.Ny = static_cast<int>(y.size());
  std::vector<std::pair<double, bool>> all;  // value, from y
  all.reserve(x.size() + y.size());
  for (double v : x) all.emplace_back(v * xScale, false);
  for (double v : y) all.emplace_back(v, true);
  std::sort(all.begin(), all.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  int64_t rankSumY2 = 0;
  r.Ranks2.reserve(all.size());
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i;
    while (j + 1 < all.size() && all[j + 1].first == all[i].first) ++j;
    // Positions i + 1 .. j + 1 share the mid-rank (i + j + 2) / 2.
    const int64_t rank2 = static_cast<int64_t>(i + j + 2);
    const double t = static_cast<double>(j - i + 1);
    if (j > i) {
      r.Ties = true;
      r.TieTerm += t * t * t - t;
    }
    for (std::size_t k = i; k <= j; ++k) {
      r.Ranks2.push_back(rank2);
      if (all[k].second) rankSumY2 += rank2;
    }
    i = j + 1;
  }
  r.U2 = rankSumY2 - static_cast<int64_t>(r.Ny) * (r.Ny + 1);
  return r;
}

bool ExactPossible(const TRanked& r) {
  const int limit = r.Ties ? kUTiesExactLimit : kUExactLimit;
  return r.Nx <= limit && r.Ny <= limit;
}

// The null distribution of 2U for sizes nx, ny without ties: entry 2u holds
// P(U = u). Placing the pooled values in ascending order, a y placed after
// k x's adds k to U.
std::vector<double> UntiedDistribution(int nx, int ny) {
  static thread_local std::map<std::pair<int, int>, std::vector<double>> cache;
  const auto key = std::make_pair(nx, ny);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  const std::size_t width = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) + 1;
  // dp[k][u]: arrangements of the positions so far holding k y's with sum u.
  // Leaving dp[k] as it is places an x; k descending keeps each position to
  // one value.
  std::vector<std::vector<double>> dp(static_cast<std::size_t>(ny) + 1,
                                      std::vector<double>(width, 0));
  dp[0][0] = 1;
  for (int p = 0; p < nx + ny; ++p) {
    for (int k = std::min(p, ny - 1); k >= 0; --k) {
      const int xsBefore = p - k;
      if (xsBefore > nx) continue;
      auto& from = dp[static_cast<std::size_t>(k)];
      auto& to = dp[static_cast<std::size_t>(k) + 1];
      for (std::size_t u = width - 1 - static_cast<std::size_t>(xsBefore) + 1; u-- > 0;)
        if (from[u] != 0) to[u + static_cast<std::size_t>(xsBefore)] += from[u];
    }
  }
  std::vector<double> dist(2 * (width - 1) + 1, 0);
  const auto& last = dp[static_cast<std::size_t>(ny)];
  const double total = std::accumulate(last.begin(), last.end(), 0.0);
  for (std::size_t u = 0; u < width; ++u) dist[2 * u] = last[u] / total;
  cache.emplace(key, dist);
  return dist;
}

// The null distribution of 2U given the pooled sample's doubled mid-ranks:
// every choice of ny of them as the y's is equally likely.
std::vector<double> TiedDistribution(const TRanked& r) {
  const int64_t maxSum = std::accumulate(r.Ranks2.begin(), r.Ranks2.end(), int64_t{0});
  const std::size_t width = static_cast<std::size_t>(maxSum) + 1;
  std::vector<std::vector<double>> dp(static_cast<std::size_t>(r.Ny) + 1,
                                      std::vector<double>(width, 0));
  dp[0][0] = 1;
  int64_t reach = 0;
  for (const int64_t rank2 : r.Ranks2) {
    reach += rank2;
    for (int k = r.Ny - 1; k >= 0; --k) {
      auto& from = dp[static_cast<std::size_t>(k)];
      auto& to = dp[static_cast<std::size_t>(k) + 1];
      for (int64_t s = reach - rank2; s >= 0; --s)
        if (from[static_cast<std::size_t>(s)] != 0)
          to[static_cast<std::size_t>(s + rank2)] += from[static_cast<std::size_t>(s)];
    }
  }
  const int64_t offset = static_cast<int64_t>(r.Ny) * (r.Ny + 1);
  const std::size_t span = 2 * static_cast<std::size_t>(r.Nx) * static_cast<std::size_t>(r.Ny);
  std::vector<double> dist(span + 1, 0);
  const auto& last = dp[static_cast<std::size_t>(r.Ny)];
  const double total = std::accumulate(last.begin(), last.end(), 0.0);
  for (std::size_t s = 0; s < width; ++s) {
    const int64_t d = static_cast<int64_t>(s) - offset;
    if (last[s] != 0 && d >= 0 && static_cast<std::size_t>(d) <= span)
      dist[static_cast<std::size_t>(d)] += last[s] / total;
  }
  return dist;
}

std::vector<double> Distribution(const TRanked& r) {
  return r.Ties ? TiedDistribution(r) : UntiedDistribution(r.Nx, r.Ny);
}

std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> c(a.size() + b.size() - 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != 0)
      for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

// p-values of the observed 2U (u2) from the distribution of 2U.
void ExactPValues(const std::vector<double>& dist, int64_t u2, TUTest& t) {
  const int64_t span = static_cast<int64_t>(dist.size()) - 1;  // twice the mean of 2U
  double greater = 0, less = 0, two = 0;
  for (int64_t d = 0; d <= span; ++d) {
    const double p = dist[static_cast<std::size_t>(d)];
    if (d >= u2) greater += p;
    if (d <= u2) less += p;
    if (std::llabs(2 * d - span) >= std::llabs(2 * u2 - span)) two += p;
  }
  t.PGreater = std::min(greater, 1.0);
  t.PLess = std::min(less, 1.0);
  t.PTwoSided = std::min(two, 1.0);
  t.Exact = true;
}

double UpperNormal(double z) {
  return 0.5 * std::erfc(z / std::sqrt(2.0));
}

TUTest Combine(const std::vector<TRanked>& strata) {
  TUTest t;
  int64_t u2 = 0, pairs = 0;
  bool exact = !strata.empty();
  double variance = 0;
  for (const TRanked& r : strata) {
    u2 += r.U2;
    const int64_t p = static_cast<int64_t>(r.Nx) * r.Ny;
    pairs += p;
    exact = exact && ExactPossible(r);
    const double n = r.Nx + r.Ny;
    variance += static_cast<double>(p) / 12.0 * ((n + 1) - r.TieTerm / (n * (n - 1)));
  }
  t.U = static_cast<double>(u2) / 2;
  t.MeanU = static_cast<double>(pairs) / 2;
  if (strata.empty()) return t;
  if (exact && (strata.size() == 1 || pairs <= kUExactPairLimit)) {
    std::vector<double> dist = Distribution(strata[0]);
    for (std::size_t i = 1; i < strata.size(); ++i) dist = Convolve(dist, Distribution(strata[i]));
    ExactPValues(dist, u2, t);
    return t;
  }
  if (!(variance > 0)) return t;  // every value tied: nothing tells the sides apart
  const double sd = std::sqrt(variance), diff = t.U - t.MeanU;
  t.PGreater = UpperNormal((diff - 0.5) / sd);
  t.PLess = UpperNormal((-diff - 0.5) / sd);
  t.PTwoSided = std::min(1.0, 2 * UpperNormal((std::fabs(diff) - 0.5) / sd));
  return t;
}

}  // namespace

TUTest MannWhitneyU(std::span<const double> x, std::span<const double> y, double xScale) {
  const TSamplePair pair{x, y};
  return StratifiedMannWhitneyU(std::span<const TSamplePair>(&pair, 1), xScale);
}

TUTest StratifiedMannWhitneyU(std::span<const TSamplePair> strata, double xScale) {
  std::vector<TRanked> ranked;
  for (const TSamplePair& s : strata)
    if (!s.X.empty() && !s.Y.empty()) ranked.push_back(Rank(s.X, s.Y, xScale));
  return Combine(ranked);
}

}  // namespace mb
