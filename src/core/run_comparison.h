#pragma once
// The comparison of two runs of one search kind, A (before) and B (after),
// as pure functions: the machine's drift between the runs (every algorithm a
// few per cent slower or faster together); per algorithm the geometric mean
// of the time ratio B/A over the cells both measured, with its spread, and
// its ratio relative to the drift with a confidence interval over the cells;
// per cell and algorithm the ratio and, where both runs kept samples, its
// own rank test; and the cells whose winner changed.
//
// The cells, not the samples, are the independent observations: the samples
// of one cell were timed within seconds of each other and share whatever
// state the machine was in, so thousands of them say little more about a
// change than the cell's median does.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/cell_outcomes.h"
#include "core/rank_statistics.h"

namespace mb {

// Significance level of a cell's rank test (two-sided).
inline constexpr double kCompareAlpha = 0.05;
// Coverage of an algorithm's interval and of the drift's.
inline constexpr double kCompareCoverage = 0.95;
// A change smaller than this (relative, either way) is no change, however
// sure: the practical margin.
inline constexpr double kCompareMargin = 0.03;
// A cell moved when its ratio relative to the drift lies beyond x/1.15; an
// entry that did not change but moved in more than 5 % of its cells is
// flagged as sensitive to placement.
inline constexpr double kMovedFactor = 1.15;
inline constexpr double kPlacementShare = 0.05;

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
  // Ratio B/A relative to the drift above which an algorithm counts as
  // slower (1 + PCT / 100); none: no check.
  std::optional<double> SlowerLimit;
  double Alpha = kCompareAlpha;
  // Slower or faster only beyond 1 + Margin (or below its inverse).
  double Margin = kCompareMargin;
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

enum class TChangeKind { Unchanged, Slower, Faster };

// "unchanged", "slower", "faster".
const char* ChangeKindName(TChangeKind kind);

// A confidence interval of a ratio.
struct TRatioInterval {
  double Low = 1, High = 1;
};

// The machine's drift: the factor by which every algorithm got slower (above
// 1) or faster together, the median over the cells of each cell's median
// over the algorithms of B/A.
struct TDrift {
  double Factor = 1;
  int32_t Cells = 0;                       // cells where some algorithm ran on both sides
  std::optional<TRatioInterval> Interval;  // none below six cells
};

struct TAlgorithmChange {
  int Algorithm = 0;
  TRatioSummary Ratios;      // over the compared cells where it ran on both sides
  int32_t SampledCells = 0;  // of those, cells with samples on both sides
  // The median over those cells of the ratio divided by the drift, and its
  // interval (none below six cells, too few for any at that coverage).
  double Relative = 1;
  std::optional<TRatioInterval> Interval;
  double Moved = 0;        // share of the cells whose ratio relative to the drift is beyond x/1.15
  bool Placement = false;  // unchanged, but moved in more than kPlacementShare of its cells
  // Slower or faster where the whole interval lies beyond the margin.
  TChangeKind Change = TChangeKind::Unchanged;
  // With a slower limit: the whole interval lies above it.
  bool OverLimit = false;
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
  bool Neutral = false;  // relative to the drift within the margin
  bool WinnerChanged = false;
};

struct TRunComparison {
  int32_t MaxM = 0, MaxSigma = 0;      // the overlap of the two grids
  int32_t Cells = 0;                   // measured in both
  int32_t LeftOutA = 0, LeftOutB = 0;  // measured on one side only or outside the overlap
  int32_t DecidedInBoth = 0, SameWinner = 0;
  TDrift Drift;                              // over every algorithm, whichever are reported
  std::vector<TAlgorithmChange> Algorithms;  // catalogue order; only options.Algorithm when set
  std::vector<TCellChange> CellChanges;      // file order (sigma, then m), algorithms in order
  std::vector<TWinnerChange> WinnerChanges;  // worst first
  std::vector<TMapRatio> Map;                // every compared cell, file order
};

// Compares B against A. Both must have the same number of algorithms.
TRunComparison CompareRuns(const TComparedRun& a, const TComparedRun& b,
                           const TCompareOptions& options = {});

// The per-algorithm table of a comparison, as compare prints it: the heading,
// then one line per algorithm (named by names, "-" beyond them), each
// without its line break.
std::vector<std::string> AlgorithmTableLines(const TRunComparison& c,
                                             const std::vector<std::string>& names);

}  // namespace mb
