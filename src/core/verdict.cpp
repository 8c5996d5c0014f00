#include "core/verdict.h"

#include <algorithm>

#include "core/sample_stats.h"

namespace mb {

const char* VerdictName(TVerdict verdict) {
  switch (verdict) {
    case TVerdict::Decided:
      return "decided";
    case TVerdict::Tie:
      return "tie";
    case TVerdict::Equal:
      return "equal";
    case TVerdict::Undetermined:
      break;
  }
  return "undetermined";
}

TVerdict VerdictFromName(const std::string& name) {
  for (TVerdict v : {TVerdict::Decided, TVerdict::Tie, TVerdict::Equal})
    if (name == VerdictName(v)) return v;
  return TVerdict::Undetermined;
}

namespace {

// Ratios t_a / t_best of the iterations in which both ran.
std::vector<double> PairedRatios(std::span<const int64_t> rows, std::size_t n, int a, int best) {
  std::vector<double> ratios;
  for (std::size_t row = 0; row + n <= rows.size(); row += n) {
    const int64_t ta = rows[row + static_cast<std::size_t>(a)];
    const int64_t tb = rows[row + static_cast<std::size_t>(best)];
    if (ta > 0 && tb > 0) ratios.push_back(static_cast<double>(ta) / static_cast<double>(tb));
  }
  return ratios;
}

bool Beaten(const std::vector<double>& ratios, const TVerdictRule& rule) {
  if (ratios.empty()) return false;
  const int wins =
      static_cast<int>(std::count_if(ratios.begin(), ratios.end(), [](double r) { return r > 1; }));
  const int n = static_cast<int>(ratios.size());
  const TSampleSummary spread = Summarize(ratios);
  if (spread.Median < 1 + rule.Lead) return false;
  const double p = SignTestTail(n, wins);
  double scale = 1;
  if (rule.FirstLook > 0 && n > rule.FirstLook)
    scale = static_cast<double>(rule.FirstLook) * rule.FirstLook / (static_cast<double>(n) * n);
  if (p <= rule.Alpha * scale) return true;
  if (p > rule.LooseAlpha * scale) return false;
  return spread.Median >= 1 + std::max(rule.LooseMargin, spread.Mad);
}

bool WithinMargin(std::vector<double> ratios, double margin) {
  const int n = static_cast<int>(ratios.size());
  const int r = MedianIntervalRank(n, kEqualCoverage);
  if (r == 0) return false;
  std::sort(ratios.begin(), ratios.end());
  return ratios[static_cast<std::size_t>(r - 1)] >= 1 / (1 + margin) &&
         ratios[static_cast<std::size_t>(n - r)] <= 1 + margin;
}

}  // namespace

TCellVerdict DecideCell(std::span<const int64_t> rows, std::size_t algorithms, int best,
                        std::span<const bool> enabled, const TVerdictRule& rule) {
  TCellVerdict verdict;
  if (algorithms == 0 || best < 0 || static_cast<std::size_t>(best) >= algorithms) return verdict;
  auto ran = [&](std::size_t a) {
    if (a >= enabled.size() || !enabled[a]) return false;
    for (std::size_t row = 0; row + algorithms <= rows.size(); row += algorithms)
      if (rows[row + a] > 0) return true;
    return false;
  };
  if (!ran(static_cast<std::size_t>(best))) return verdict;
  verdict.Best = best;
  bool all_equal = true;
  for (std::size_t a = 0; a < algorithms; ++a) {
    if (static_cast<int>(a) == best || !ran(a)) continue;
    const std::vector<double> ratios = PairedRatios(rows, algorithms, static_cast<int>(a), best);
    if (Beaten(ratios, rule)) continue;
    verdict.TiedWith.push_back(static_cast<int>(a));
    all_equal = all_equal && WithinMargin(ratios, std::max(rule.Margin, rule.Lead));
  }
  if (verdict.TiedWith.empty())
    verdict.Verdict = TVerdict::Decided;
  else
    verdict.Verdict = all_equal ? TVerdict::Equal : TVerdict::Tie;
  return verdict;
}

}  // namespace mb
