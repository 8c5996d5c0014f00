#include "core/repetition_policy.h"

#include <algorithm>

#include <climits>

#include "platform/clock.h"

namespace mb {

TRepetitionPolicy::TRepetitionPolicy(const TRunOptions& options, const TCellStatistics* statistics,
                                     int64_t start_tick)
    : adaptive_(options.UntilDecided && statistics != nullptr),
      max_iterations_(options.MaxIterations),
      budget_end_(options.BudgetSeconds > 0
                      ? start_tick + static_cast<int64_t>(options.BudgetSeconds * 1000)
                      : INT64_MAX),
      statistics_(statistics) {}

void TRepetitionPolicy::FixedPassDone(int32_t m, int32_t sigma, uint32_t text_state, int64_t rows,
                                      std::span<const int64_t> sums) {
  if (adaptive_)
    pending_.push_back({m, sigma, text_state, rows, std::min<int64_t>(2 * rows, max_iterations_),
                        std::vector<int64_t>(sums.begin(), sums.end())});
}

bool TRepetitionPolicy::BudgetLeft() const {
  return TickCount() < budget_end_;
}

bool TRepetitionPolicy::Tied(int32_t m, int32_t sigma) const {
  const TCellStats* stats = statistics_->Cell(m, sigma);
  return stats != nullptr && stats->Verdict.Verdict == TVerdict::Tie;
}

bool TRepetitionPolicy::WantsMore(const TCell& cell) const {
  return cell.Rows < max_iterations_ && (cell.Rows < cell.MinRows || Tied(cell.M, cell.Sigma));
}

std::string RoundStatusLine(int64_t round, std::size_t left, std::size_t tied) {
  return "round " + std::to_string(round) + ": " + std::to_string(left) + " cells left (" +
         std::to_string(tied) + " tied)";
}

}  // namespace mb
