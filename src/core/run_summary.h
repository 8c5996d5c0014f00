#pragma once

#include <cstdint>
#include <string>

#include "core/model.h"

namespace mb {

// "Benötigte Zeit: <duration>\r\nDurchsuchter Text: <bytes>" for a kind's
// settings and run time in milliseconds; cells is the number of measured
// cells, the whole grid when left out.
std::string RunSummaryOf(const TSettings& settings, int64_t runTimeMs);
std::string RunSummaryOf(const TSettings& settings, int64_t runTimeMs, int64_t cells);

// The summary of the kind given by SearchMode.
std::string RunSummary(const TModel& model);

// Bytes of text each algorithm searched in a full run:
// TextSize * (MaxSigma - 1) * MaxM * Iterations, wrapping like a 64-bit product.
int64_t SearchedBytes(const TSettings& settings);
// The same for a number of measured cells: TextSize * cells * Iterations.
int64_t SearchedBytes(const TSettings& settings, int64_t cells);

}  // namespace mb
