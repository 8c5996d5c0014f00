#pragma once
// Text forms of a result grid: CSV and a map of best algorithms.

#include <ostream>
#include <string>

#include "core/cell_outcomes.h"
#include "core/model.h"

namespace mb::cli {

// One line per cell (sigma 2..MaxSigma, m 1..MaxM): m, sigma, the time of
// every algorithm in nanoseconds, the best algorithm's name, then the cell's
// verdict ("decided", "tie", "equal"; "undetermined" where outcomes has none),
// the algorithms tied with the best (";"-separated) and the mean hits per call
// (empty without hit checking).
void WriteGridCsv(std::ostream& out, const TModel& model, int kind,
                  const TOutcomeGrid* outcomes = nullptr);

// Rows from the largest sigma down, columns m = 1..MaxM, one symbol per
// cell's best algorithm ('.' where nothing was measured), then a legend.
// With outcomes, each symbol is followed by the cell's verdict mark: ' '
// decided, '~' tie, '=' equal, '?' undetermined.
void WriteGridMap(std::ostream& out, const TModel& model, int kind,
                  const TOutcomeGrid* outcomes = nullptr);

}  // namespace mb::cli
