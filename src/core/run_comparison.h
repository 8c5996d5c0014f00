#pragma once
// The comparison of two runs of one search kind, A (before) and B (after),
// as pure functions: per algorithm the geometric mean of the time ratio B/A
// over the cells both measured, with its spread and a rank test on the
// samples; per cell and algorithm the ratio and, where both runs kept
// samples, its own rank test; and the cells whose winner changed.
//
// The rank tests are those of core/rank_statistics.h.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/cell_outcomes.h"
#include "core/rank_statistics.h"

namespace mb {

// Significance level of every test of a comparison (two-sided for a change,
// one-sided for the check against a threshold).
inline constexpr double kCompareAlpha = 0.05;

// The geometric mean of ratios and its spread.
struct TRatioSummary {
  int32_t Count = 0;
  double GeoMean = 1;
  double Spread =
      1;  // geometric standard deviation (n - 1): the factor e^sd(log r); 1 for fewer than two
  double Min = 1, Max = 1;
};

// Ratios must be positive; empty gives Count 0 and ones.
TRatioSummary SummarizeRatios(std::span<const double> ratios);

// The timed samples of a run, per cell and algorithm, in the order added.
class TSampleGrid {
 public:
  TSampleGrid() = default;
  TSampleGrid(int32_t maxM, int32_t maxSigma, int32_t algorithms);

  // Samples outside the grid or of an algorithm it does not have are dropped.
  void Add(int32_t m, int32_t sigma, int algorithm, double ns);
  // Makes the samples added so far readable; Get sees nothing before.
  void Finish();
  std::span<const double> Get(int32_t m, int32_t sigma, int algorithm) const;
  int64_t Count() const { return static_cast<int64_t>(values_.size() + pending_.size()); }

 private:
  int64_t Slot(int32_t m, int32_t sigma, int algorithm) const;

  int32_t max_m_ = 0, max_sigma_ = 0, algorithms_ = 0;
  std::vector<std::pair<uint32_t, double>> pending_;
  std::vector<uint32_t> starts_;  // per slot, into values_; one more than the slots
  std::vector<double> values_;
};

// One side of a comparison: the grid of means and, where the file has them,
// the verdicts and the samples.
struct TComparedRun {
  int32_t MaxM = 0, MaxSigma = 0, Algorithms = 0;
  // ns per cell and algorithm (0: did not run), at MeanIndex.
  std::vector<int64_t> Means;
  std::vector<bool> Enabled;             // who competes for a cell's winner; empty: everyone
  std::optional<TOutcomeGrid> Outcomes;  // none: every measured cell counts as decided
  std::optional<TSampleGrid> Samples;    // none: means only

  std::size_t MeanIndex(int32_t m, int32_t sigma, int algorithm) const;
  // The mean, 0 outside the grid.
  int64_t Mean(int32_t m, int32_t sigma, int algorithm) const;
  // Some algorithm has a time in the cell.
  bool Measured(int32_t m, int32_t sigma) const;
  // The enabled algorithm of least positive mean (the first on equal
  // times), or -1 in a cell not measured.
  int Winner(int32_t m, int32_t sigma) const;
};

struct TCompareOptions {
  int Algorithm = -1;  // the one algorithm reported and checked; -1: all
  // Ratio B/A above which an algorithm counts as slower (1 + PCT / 100); none: no check.
  std::optional<double> SlowerLimit;
  double Alpha = kCompareAlpha;
  // Below this relative change a cell without samples is inside the noise.
  double NoiseBand = 0.05;
};

// What changed in one cell for one algorithm. A cell's time is the median
// of its samples where both runs have samples (robust against the odd
// disturbed call, and what the rank test looks at), else the grid's mean.
struct TCellChange {
  int32_t M = 0, Sigma = 0;
  int Algorithm = 0;
  int64_t TimeA = 0, TimeB = 0;  // ns, rounded; 0: did not run on that side
  double Ratio = 0;              // B / A unrounded; 0 where a side did not run
  std::optional<TUTest> Test;    // where both sides have samples
  bool Significant = false;      // Test's two-sided p below alpha
};

enum class TChangeKind { NoSamples, Unchanged, Slower, Faster };

// "no samples", "unchanged", "slower", "faster".
const char* ChangeKindName(TChangeKind kind);

struct TAlgorithmChange {
  int Algorithm = 0;
  TRatioSummary Ratios;        // over the compared cells where it ran on both sides
  int32_t SampledCells = 0;    // of those, cells with samples on both sides
  std::optional<TUTest> Test;  // stratified over the sampled cells
  TChangeKind Change = TChangeKind::NoSamples;
  // With a slower limit: the geometric mean exceeds it and, where there are
  // samples, the one-sided stratified test against A scaled by the limit
  // agrees at alpha.
  bool OverLimit = false;
  std::optional<TUTest> LimitTest;
};

struct TWinnerChange {
  int32_t M = 0, Sigma = 0;
  int WinnerA = -1, WinnerB = -1;
  int64_t TimeA = 0, TimeB = 0;  // each winner's mean in its own run
  double Ratio = 0;              // TimeB / TimeA
};

// One cell of the diff map: the ratio of the chosen algorithm's times, or of
// the cells' best times (medians where both runs have samples, else means).
struct TMapRatio {
  int32_t M = 0, Sigma = 0;
  double Ratio = 0;      // B / A; 0: nothing to compare in the cell
  bool Neutral = false;  // inside the noise
  bool WinnerChanged = false;
};

struct TRunComparison {
  int32_t MaxM = 0, MaxSigma = 0;      // the overlap of the two grids
  int32_t Cells = 0;                   // measured in both
  int32_t LeftOutA = 0, LeftOutB = 0;  // measured on one side only or outside the overlap
  int32_t DecidedInBoth = 0, SameWinner = 0;
  std::vector<TAlgorithmChange> Algorithms;  // catalogue order; only options.Algorithm when set
  std::vector<TCellChange> CellChanges;      // file order (sigma, then m), algorithms in order
  std::vector<TWinnerChange> WinnerChanges;  // worst first
  std::vector<TMapRatio> Map;                // every compared cell, file order
};

// Compares B against A. Both must have the same number of algorithms.
TRunComparison CompareRuns(const TComparedRun& a, const TComparedRun& b,
                           const TCompareOptions& options = {});

}  // namespace mb
