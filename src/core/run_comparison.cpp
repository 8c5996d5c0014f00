#include "core/run_comparison.h"

#include <algorithm>
#include <cmath>

#include "core/sample_stats.h"

namespace mb {

TRatioSummary SummarizeRatios(std::span<const double> ratios) {
  TRatioSummary s;
  s.Count = static_cast<int32_t>(ratios.size());
  if (ratios.empty()) return s;
  double sum = 0;
  s.Min = s.Max = ratios[0];
  for (double r : ratios) {
    sum += std::log(r);
    s.Min = std::min(s.Min, r);
    s.Max = std::max(s.Max, r);
  }
  const double mean = sum / static_cast<double>(ratios.size());
  s.GeoMean = std::exp(mean);
  if (ratios.size() > 1) {
    double squares = 0;
    for (double r : ratios) squares += (std::log(r) - mean) * (std::log(r) - mean);
    s.Spread = std::exp(std::sqrt(squares / static_cast<double>(ratios.size() - 1)));
  }
  return s;
}

// ---------------------------------------------------------------------------

TSampleGrid::TSampleGrid(int32_t maxM, int32_t maxSigma, int32_t algorithms)
    : max_m_(maxM), max_sigma_(maxSigma), algorithms_(algorithms) {}

int64_t TSampleGrid::Slot(int32_t m, int32_t sigma, int algorithm) const {
  if (m < 1 || m > max_m_ || sigma < 2 || sigma > max_sigma_ || algorithm < 0 ||
      algorithm >= algorithms_)
    return -1;
  return ((static_cast<int64_t>(m) - 1) * (max_sigma_ - 1) + (sigma - 2)) * algorithms_ + algorithm;
}

void TSampleGrid::Add(int32_t m, int32_t sigma, int algorithm, double ns) {
  const int64_t slot = Slot(m, sigma, algorithm);
  if (slot >= 0) pending_.emplace_back(static_cast<uint32_t>(slot), ns);
}

void TSampleGrid::Finish() {
  if (pending_.empty()) return;
  const std::size_t slots = static_cast<std::size_t>(Slot(max_m_, max_sigma_, algorithms_ - 1) + 1);
  // Merge what is readable already with what came since, each slot's
  // samples in the order added.
  std::vector<std::pair<uint32_t, double>> all;
  all.reserve(values_.size() + pending_.size());
  for (std::size_t s = 0; s + 1 < starts_.size(); ++s)
    for (uint32_t i = starts_[s]; i < starts_[s + 1]; ++i)
      all.emplace_back(static_cast<uint32_t>(s), values_[i]);
  all.insert(all.end(), pending_.begin(), pending_.end());
  pending_.clear();
  pending_.shrink_to_fit();
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& p, const auto& q) { return p.first < q.first; });
  starts_.assign(slots + 1, 0);
  values_.clear();
  values_.reserve(all.size());
  for (const auto& [slot, value] : all) {
    ++starts_[slot + 1];
    values_.push_back(value);
  }
  for (std::size_t s = 1; s < starts_.size(); ++s) starts_[s] += starts_[s - 1];
}

std::span<const double> TSampleGrid::Get(int32_t m, int32_t sigma, int algorithm) const {
  const int64_t slot = Slot(m, sigma, algorithm);
  if (slot < 0 || static_cast<std::size_t>(slot) + 1 >= starts_.size()) return {};
  const auto s = static_cast<std::size_t>(slot);
  return std::span<const double>(values_).subspan(starts_[s], starts_[s + 1] - starts_[s]);
}

// ---------------------------------------------------------------------------

std::size_t TComparedRun::MeanIndex(int32_t m, int32_t sigma, int algorithm) const {
  return ((static_cast<std::size_t>(m) - 1) * static_cast<std::size_t>(MaxSigma - 1) +
          static_cast<std::size_t>(sigma - 2)) *
             static_cast<std::size_t>(Algorithms) +
         static_cast<std::size_t>(algorithm);
}

int64_t TComparedRun::Mean(int32_t m, int32_t sigma, int algorithm) const {
  if (m < 1 || m > MaxM || sigma < 2 || sigma > MaxSigma || algorithm < 0 ||
      algorithm >= Algorithms)
    return 0;
  const std::size_t i = MeanIndex(m, sigma, algorithm);
  return i < Means.size() ? Means[i] : 0;
}

bool TComparedRun::Measured(int32_t m, int32_t sigma) const {
  for (int a = 0; a < Algorithms; ++a)
    if (Mean(m, sigma, a) > 0) return true;
  return false;
}

int TComparedRun::Winner(int32_t m, int32_t sigma) const {
  int best = -1;
  int64_t bestTime = 0;
  for (int a = 0; a < Algorithms; ++a) {
    if (!Enabled.empty() && (static_cast<std::size_t>(a) >= Enabled.size() || !Enabled[a]))
      continue;
    const int64_t t = Mean(m, sigma, a);
    if (t > 0 && (best < 0 || t < bestTime)) {
      best = a;
      bestTime = t;
    }
  }
  return best;
}

const char* ChangeKindName(TChangeKind kind) {
  switch (kind) {
    case TChangeKind::Unchanged:
      return "unchanged";
    case TChangeKind::Slower:
      return "slower";
    case TChangeKind::Faster:
      return "faster";
    case TChangeKind::NoSamples:
      break;
  }
  return "no samples";
}

namespace {

std::span<const double> SamplesOf(const TComparedRun& run, int32_t m, int32_t sigma, int a) {
  return run.Samples ? run.Samples->Get(m, sigma, a) : std::span<const double>{};
}

bool DecidedIn(const TComparedRun& run, int32_t m, int32_t sigma) {
  if (!run.Outcomes) return true;
  const TCellOutcome* o = run.Outcomes->Get(m, sigma);
  return o != nullptr && o->Verdict == TVerdict::Decided;
}

int32_t MeasuredCells(const TComparedRun& run) {
  int32_t n = 0;
  for (int32_t sigma = 2; sigma <= run.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= run.MaxM; ++m) n += run.Measured(m, sigma);
  return n;
}

}  // namespace

TRunComparison CompareRuns(const TComparedRun& a, const TComparedRun& b,
                           const TCompareOptions& options) {
  TRunComparison c;
  c.MaxM = std::min(a.MaxM, b.MaxM);
  c.MaxSigma = std::min(a.MaxSigma, b.MaxSigma);
  const int n = std::min(a.Algorithms, b.Algorithms);
  auto reported = [&](int alg) { return options.Algorithm < 0 || options.Algorithm == alg; };

  std::vector<std::vector<double>> ratios(static_cast<std::size_t>(n));
  std::vector<std::vector<TSamplePair>> strata(static_cast<std::size_t>(n));
  const double noise = std::log1p(options.NoiseBand);

  for (int32_t sigma = 2; sigma <= c.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= c.MaxM; ++m) {
      if (!a.Measured(m, sigma) || !b.Measured(m, sigma)) continue;
      ++c.Cells;
      const int wa = a.Winner(m, sigma), wb = b.Winner(m, sigma);
      if (DecidedIn(a, m, sigma) && DecidedIn(b, m, sigma)) {
        ++c.DecidedInBoth;
        c.SameWinner += wa == wb;
      }
      const int64_t bestA = a.Mean(m, sigma, wa), bestB = b.Mean(m, sigma, wb);
      if (wa != wb && (reported(wa) || reported(wb)))
        c.WinnerChanges.push_back({m, sigma, wa, wb, bestA, bestB,
                                   static_cast<double>(bestB) / static_cast<double>(bestA)});

      for (int alg = 0; alg < n; ++alg) {
        const int64_t ta = a.Mean(m, sigma, alg), tb = b.Mean(m, sigma, alg);
        if ((ta <= 0 && tb <= 0) || !reported(alg)) continue;
        TCellChange change;
        change.M = m;
        change.Sigma = sigma;
        change.Algorithm = alg;
        change.TimeA = ta;
        change.TimeB = tb;
        if (ta > 0 && tb > 0) {
          const auto xs = SamplesOf(a, m, sigma, alg), ys = SamplesOf(b, m, sigma, alg);
          const bool sampled = !xs.empty() && !ys.empty();
          double timeA = static_cast<double>(ta), timeB = static_cast<double>(tb);
          if (sampled) {
            timeA = Median({xs.begin(), xs.end()});
            timeB = Median({ys.begin(), ys.end()});
            change.TimeA = std::llround(timeA);
            change.TimeB = std::llround(timeB);
          }
          change.Ratio = timeB / timeA;
          ratios[static_cast<std::size_t>(alg)].push_back(change.Ratio);
          if (sampled) {
            change.Test = MannWhitneyU(xs, ys);
            change.Significant = change.Test->PTwoSided < options.Alpha;
            strata[static_cast<std::size_t>(alg)].push_back({xs, ys});
          }
        }
        c.CellChanges.push_back(std::move(change));
      }

      // The map's cell: the chosen algorithm, or each run's best.
      TMapRatio cell{m, sigma, 0, false, wa != wb};
      const int algA = options.Algorithm >= 0 ? options.Algorithm : wa;
      const int algB = options.Algorithm >= 0 ? options.Algorithm : wb;
      const int64_t ta = a.Mean(m, sigma, algA), tb = b.Mean(m, sigma, algB);
      if (ta > 0 && tb > 0) {
        cell.Ratio = static_cast<double>(tb) / static_cast<double>(ta);
        const auto xs = SamplesOf(a, m, sigma, algA), ys = SamplesOf(b, m, sigma, algB);
        if (!xs.empty() && !ys.empty()) {
          cell.Ratio = Median({ys.begin(), ys.end()}) / Median({xs.begin(), xs.end()});
          cell.Neutral = !(MannWhitneyU(xs, ys).PTwoSided < options.Alpha);
        } else {
          cell.Neutral = std::fabs(std::log(cell.Ratio)) <= noise;
        }
      }
      c.Map.push_back(cell);
    }
  c.LeftOutA = MeasuredCells(a) - c.Cells;
  c.LeftOutB = MeasuredCells(b) - c.Cells;

  std::stable_sort(
      c.WinnerChanges.begin(), c.WinnerChanges.end(),
      [](const TWinnerChange& p, const TWinnerChange& q) { return p.Ratio > q.Ratio; });

  for (int alg = 0; alg < n; ++alg) {
    const auto& r = ratios[static_cast<std::size_t>(alg)];
    if (r.empty() || !reported(alg)) continue;
    const auto& s = strata[static_cast<std::size_t>(alg)];
    TAlgorithmChange change;
    change.Algorithm = alg;
    change.Ratios = SummarizeRatios(r);
    change.SampledCells = static_cast<int32_t>(s.size());
    if (!s.empty()) {
      change.Test = StratifiedMannWhitneyU(s);
      if (change.Test->PTwoSided < options.Alpha)
        change.Change =
            change.Test->U > change.Test->MeanU ? TChangeKind::Slower : TChangeKind::Faster;
      else
        change.Change = TChangeKind::Unchanged;
    }
    if (options.SlowerLimit && change.Ratios.GeoMean > *options.SlowerLimit) {
      if (s.empty()) {
        change.OverLimit = true;
      } else {
        change.LimitTest = StratifiedMannWhitneyU(s, *options.SlowerLimit);
        change.OverLimit = change.LimitTest->PGreater < options.Alpha;
      }
    }
    c.Algorithms.push_back(std::move(change));
  }
  return c;
}

}  // namespace mb
