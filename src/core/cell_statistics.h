#pragma once
// Statistics and verdicts of every measured cell of a run, fed by the run's
// sample batches. Per cell and algorithm it keeps the summary of the samples
// (median, minimum, MAD, mean, standard deviation, count); per cell the
// verdict, the mean number of hits per call and the peak heap bytes.
//
// Memory stays bounded: a cell's samples are dropped once its summaries are
// computed, except when keepUndecided is set (adaptive repetition adds to
// every cell: tied ones and, to confirm them, decided ones; at most its
// iteration cap of rows each).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/run_records.h"
#include "core/sample_stats.h"
#include "core/verdict.h"

namespace mb {

struct TCellStats {
  std::vector<TSampleSummary> Algorithms;  // one per algorithm; Count 0 = never ran
  TCellVerdict Verdict;
  int64_t Rows = 0;                // iterations measured
  int64_t HitRows = 0;             // iterations with a reference list
  int64_t HitSum = 0;              // hits of those reference lists
  std::vector<int64_t> PeakBytes;  // per algorithm, -1 = not measured
  std::vector<int64_t> Samples;    // kept rows (see keepUndecided)

  // Mean hits per call, or nullopt without hit checking.
  std::optional<double> HitsPerCall() const;
};

class TCellStatistics : public IRunSink {
 public:
  explicit TCellStatistics(bool keepUndecided = false, TVerdictRule rule = {})
      : keep_(keepUndecided), rule_(rule) {}

  void Begin(const TRunInfo& info) override;
  void Batch(const TCellBatch& batch) override;
  void Memory(int32_t m, int32_t sigma, std::span<const int64_t> peakBytes) override;

  // The cell's statistics, or nullptr when it was not measured.
  const TCellStats* Cell(int32_t m, int32_t sigma) const;

  // Measured cells in the order they were first measured.
  const std::vector<std::pair<int32_t, int32_t>>& Order() const { return order_; }

  struct TCounts {
    int64_t Cells = 0, Decided = 0, Equal = 0, Tie = 0;
    int64_t CheckedCells = 0;  // cells with hit checking
    int64_t EmptyChecks = 0;   // of those, cells whose every reference list was empty
  };
  TCounts Counts() const;

  // The shortest positive sample seen so far, 0 when none.
  int64_t ShortestSample() const { return shortest_; }

 private:
  std::size_t Index(int32_t m, int32_t sigma) const;

  bool keep_;
  TVerdictRule rule_;
  TRunInfo info_;
  int32_t max_sigma_ = 0;
  std::vector<std::unique_ptr<TCellStats>> cells_;
  std::vector<std::pair<int32_t, int32_t>> order_;
  int64_t shortest_ = 0;
};

}  // namespace mb
