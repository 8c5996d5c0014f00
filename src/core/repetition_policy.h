#pragma once
// How often a cell is measured: the fixed pass of the configured iterations
// for every cell, then, with --until-decided, rounds of one more iteration
// for every cell still tied, so that a cell's repetitions spread over the
// rounds (minutes on a large grid) rather than come in one block.
//
// A cell the fixed pass decided is measured again too, as many times as its
// fixed pass, one iteration per round: its fixed-pass iterations came within
// milliseconds, in one of the host's speed modes (which last seconds to
// minutes and do not slow all algorithms alike), and a decision that
// another moment would reverse is what this confirmation catches. A cell
// leaves the rounds once it has that many rows and is not tied.
//
// The run engine tells the policy when a cell's fixed pass is done; the
// policy keeps the cells that want more and, after the grid, walks the
// rounds, asking the engine for one more iteration of a cell at a time. It
// ends the rounds when no cell is left, when the run has taken its budget,
// or when the engine reports the run cancelled.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/cell_statistics.h"
#include "core/run_records.h"

namespace mb {

class TRepetitionPolicy {
 public:
  // A cell waiting for more iterations, with what its means need.
  struct TCell {
    int32_t M = 0;
    int32_t Sigma = 0;
    uint32_t TextState = 0;     // the generator's state at the cell's text
    int64_t Rows = 0;           // iterations measured so far
    int64_t MinRows = 0;        // it stays at least this long, tied or not
    std::vector<int64_t> Sums;  // per entry, over all rows so far
  };

  // statistics gives the verdicts (may be null when options ask for no
  // repetition); start_tick is the run's start in TickCount() milliseconds.
  TRepetitionPolicy(const TRunOptions& options, const TCellStatistics* statistics,
                    int64_t start_tick);

  // After the fixed pass of (m, sigma) of `rows` rows: keeps the cell for
  // the rounds (to confirm it, or because it is tied).
  void FixedPassDone(int32_t m, int32_t sigma, uint32_t text_state, int64_t rows,
                     std::span<const int64_t> sums);

  // Runs the rounds. repeat(TCell&) measures one more iteration of the cell,
  // adds it to the cell's Sums and Rows, and returns false when the run was
  // cancelled; status(text) reports each round's end. Returns false when
  // cancelled.
  template <class Repeat, class Status>
  bool Rounds(Repeat&& repeat, Status&& status);

 private:
  bool BudgetLeft() const;
  bool Tied(int32_t m, int32_t sigma) const;
  bool WantsMore(const TCell& cell) const;

  bool adaptive_;
  int32_t max_iterations_;
  int64_t budget_end_;
  const TCellStatistics* statistics_;
  std::vector<TCell> pending_;
};

// "round R: N cells left (T tied)"
std::string RoundStatusLine(int64_t round, std::size_t left, std::size_t tied);

template <class Repeat, class Status>
bool TRepetitionPolicy::Rounds(Repeat&& repeat, Status&& status) {
  for (int64_t round = 1; !pending_.empty() && BudgetLeft(); ++round) {
    std::vector<TCell> next;
    for (std::size_t p = 0; p < pending_.size(); ++p) {
      if (!BudgetLeft()) {
        next.insert(next.end(), pending_.begin() + static_cast<std::ptrdiff_t>(p), pending_.end());
        break;
      }
      TCell& cell = pending_[p];
      if (!repeat(cell)) return false;
      if (WantsMore(cell)) next.push_back(std::move(cell));
    }
    pending_.swap(next);
    std::size_t tied = 0;
    for (const TCell& cell : pending_) tied += Tied(cell.M, cell.Sigma);
    status(RoundStatusLine(round, pending_.size(), tied));
  }
  return true;
}

}  // namespace mb
