#pragma once
// The verdict of every cell of a result, however it was obtained: from the
// statistics of a run just made, or read back from a results file. The CSV,
// the text map and the pictures read it; a result without samples (a .dpl)
// has none, and its cells are undetermined.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/cell_statistics.h"
#include "core/verdict.h"

namespace mb {

struct TCellOutcome {
  TVerdict Verdict = TVerdict::Undetermined;
  int Best = -1;              // the algorithm the verdict is about
  std::vector<int> TiedWith;  // catalogue indices, ascending
  std::optional<double> HitsPerCall;
};

class TOutcomeGrid {
 public:
  void Set(int32_t m, int32_t sigma, TCellOutcome outcome) {
    cells_[{m, sigma}] = std::move(outcome);
  }
  // The cell's outcome, or nullptr when none is known.
  const TCellOutcome* Get(int32_t m, int32_t sigma) const {
    const auto it = cells_.find({m, sigma});
    return it == cells_.end() ? nullptr : &it->second;
  }
  bool Empty() const { return cells_.empty(); }

  static TOutcomeGrid From(const TCellStatistics& statistics) {
    TOutcomeGrid grid;
    for (const auto& [m, sigma] : statistics.Order()) {
      const TCellStats& cell = *statistics.Cell(m, sigma);
      grid.Set(
          m, sigma,
          {cell.Verdict.Verdict, cell.Verdict.Best, cell.Verdict.TiedWith, cell.HitsPerCall()});
    }
    return grid;
  }

 private:
  std::map<std::pair<int32_t, int32_t>, TCellOutcome> cells_;
};

}  // namespace mb
