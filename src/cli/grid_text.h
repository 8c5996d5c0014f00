#pragma once
// Text forms of a result grid: CSV and a map of best algorithms.

#include <ostream>
#include <string>

#include "core/model.h"

namespace mb::cli {

// One line per cell (sigma 2..MaxSigma, m 1..MaxM): m, sigma, the time of
// every algorithm in nanoseconds, the best algorithm's name.
void WriteGridCsv(std::ostream& out, const TModel& model, int kind);

// Rows from the largest sigma down, columns m = 1..MaxM, one symbol per
// cell's best algorithm ('.' where nothing was measured), then a legend.
void WriteGridMap(std::ostream& out, const TModel& model, int kind);

}  // namespace mb::cli
