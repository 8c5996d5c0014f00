/*
 * Gathers timing batches into a grid of cells indexed by (m, sigma), keeping for each cell
 * per-algorithm summaries, a verdict from DecideCell, hit totals and peak memory. Begin must come
 * first: it sizes the grid from MaxM and MaxSigma and clears earlier state. Batch then creates
 * cells lazily and records them in arrival order, which Counts walks.
 */
#include "core/cell_statistics.h"

#include <algorithm>

namespace mb {

std::optional<double> TCellStats::HitsPerCall() const {
  // With no checked rows there is no rate; e.g. HitSum 6 over HitRows 3 gives 2.0.
  if (HitRows == 0) return std::nullopt;
  return static_cast<double>(HitSum) / static_cast<double>(HitRows);
}

void TCellStatistics::Begin(const TRunInfo& info) {
  info_ = info;
  // Cells measured again after the grid are tested once per extra iteration.
  if (keep_ && rule_.FirstLook == 0)
    rule_.FirstLook =
        static_cast<int>(info.FixedRows > 0 ? info.FixedRows : info.Settings.Iterations);
  max_sigma_ = info.Settings.MaxSigma;
  cells_.clear();
  cells_.resize(static_cast<std::size_t>(info.Settings.MaxM + 1) *
                static_cast<std::size_t>(std::max(max_sigma_ + 1, 1)));
  order_.clear();
  shortest_ = 0;
}

// Row-major: with max_sigma_ 4, cell (2, 3) is at 2*5+3 = 13.
std::size_t TCellStatistics::Index(int32_t m, int32_t sigma) const {
  return static_cast<std::size_t>(m) * static_cast<std::size_t>(max_sigma_ + 1) +
         static_cast<std::size_t>(sigma);
}

const TCellStats* TCellStatistics::Cell(int32_t m, int32_t sigma) const {
  if (m < 0 || sigma < 0 || sigma > max_sigma_) return nullptr;
  const std::size_t i = Index(m, sigma);
  return i < cells_.size() ? cells_[i].get() : nullptr;
}

void TCellStatistics::Batch(const TCellBatch& b) {
  if (b.M < 0 || b.Sigma < 0 || b.Sigma > max_sigma_ || Index(b.M, b.Sigma) >= cells_.size())
    return;
  std::unique_ptr<TCellStats>& slot = cells_[Index(b.M, b.Sigma)];
  if (!slot) {
    slot = std::make_unique<TCellStats>();
    slot->Algorithms.resize(b.Algorithms);
    slot->PeakBytes.assign(b.Algorithms, -1);
    order_.emplace_back(b.M, b.Sigma);
  }
  TCellStats& cell = *slot;
  const std::size_t n = b.Algorithms;
  // shortest_ is the smallest positive time over all cells; zero means none seen yet.
  for (int64_t t : b.Times)
    if (t > 0 && (shortest_ == 0 || t < shortest_)) shortest_ = t;
  for (int64_t h : b.Hits) {
    // A negative hit count marks a row that was not checked.
    if (h < 0) continue;
    ++cell.HitRows;
    cell.HitSum += h;
  }
  // A cell measured again (adaptive repetition) was kept with its samples.
  cell.Samples.insert(cell.Samples.end(), b.Times.begin(), b.Times.end());
  // Samples hold whole rows of n times, algorithm a at a, a+n, ...; six samples with n = 3 make
  // two rows.
  cell.Rows = static_cast<int64_t>(cell.Samples.size() / std::max<std::size_t>(n, 1));

  std::vector<double> values;
  for (std::size_t a = 0; a < n; ++a) {
    values.clear();
    for (std::size_t row = a; row < cell.Samples.size(); row += n)
      if (cell.Samples[row] > 0) values.push_back(static_cast<double>(cell.Samples[row]));
    cell.Algorithms[a] = Summarize(values);
  }
  cell.Verdict = DecideCell(cell.Samples, n, b.Best, b.Enabled, rule_);
  // Without keep_, the next batch of this cell is summarized and decided on its own samples only.
  if (!keep_) {
    cell.Samples.clear();
    cell.Samples.shrink_to_fit();
  }
}

void TCellStatistics::Memory(int32_t m, int32_t sigma, std::span<const int64_t> peakBytes) {
  if (m < 0 || sigma < 0 || sigma > max_sigma_ || Index(m, sigma) >= cells_.size()) return;
  TCellStats* cell = cells_[Index(m, sigma)].get();
  // Peak memory for a cell no batch has created is dropped.
  if (cell == nullptr) return;
  cell->PeakBytes.assign(peakBytes.begin(), peakBytes.end());
}

TCellStatistics::TCounts TCellStatistics::Counts() const {
  TCounts c;
  for (const auto& [m, sigma] : order_) {
    // order_ lists only cells Batch created, so Cell is never null here.
    const TCellStats& cell = *Cell(m, sigma);
    ++c.Cells;
    switch (cell.Verdict.Verdict) {
      case TVerdict::Decided:
        ++c.Decided;
        break;
      case TVerdict::Equal:
        ++c.Equal;
        break;
      case TVerdict::Tie:
        ++c.Tie;
        break;
      case TVerdict::Undetermined:
        break;
    }
    if (cell.HitRows > 0) {
      ++c.CheckedCells;
      if (cell.HitSum == 0) ++c.EmptyChecks;
    }
  }
  return c;
}

}  // namespace mb
