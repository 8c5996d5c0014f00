#pragma once

#include <cstdint>
#include <string>

#include "core/model.h"

namespace mb {

// "Benötigte Zeit: <duration>\r\nDurchsuchter Text: <bytes>" for a kind's
// settings and run time in milliseconds.
std::string RunSummaryOf(const TSettings& settings, int64_t runTimeMs);

// The summary of the kind given by SearchMode.
std::string RunSummary(const TModel& model);

// Bytes of text each algorithm searched in a full run:
// TextSize * (MaxSigma - 1) * MaxM * Iterations, wrapping like a 64-bit product.
int64_t SearchedBytes(const TSettings& settings);

}  // namespace mb
