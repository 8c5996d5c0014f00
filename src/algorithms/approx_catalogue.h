#pragma once
// The approximate catalogue: four algorithms that find where a pattern occurs
// with at most k errors (insertions, deletions and substitutions of single
// characters), their display names, colours and markers, the dispatcher that
// runs entry i, and the helpers the algorithms share.
//
// Every routine takes the text, the pattern (m >= 1), an error value, an
// optional hit list and a bound kind, from which it derives k (AllowedErrors).
// For every text position j at which some substring ending at j is within k
// errors of the pattern it appends one hit (j, least number of errors), in
// increasing order of j. It returns -1 when it refuses the case and otherwise
// a value of 0 or more. It builds its tables at every call and keeps no state
// between calls.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/hits.h"
#include "core/kinds.h"
#include "platform/color.h"

namespace mb {

using TApproxRoutine = int32_t (*)(std::string_view text, std::string_view pattern,
                                   int32_t errorBound, TApproxHitList* list, uint8_t kMode);

inline constexpr int kApproxAlgorithmCount = 4;

extern const TAlgorithmNames<TApproxKind> ApproxAlgorithmNames;
extern const std::array<TColor, 4> ApproxAlgorithmColors;
extern const std::array<TColor, 4> ApproxLineColors;
extern const std::array<uint8_t, 4> ApproxMarkers;

// Bound kinds: how the error value becomes the number of allowed errors k.
inline constexpr uint8_t kErrorsAbsolute = 0;  // k = error value
inline constexpr uint8_t kErrorsPercent = 1;   // k = error value * m div 100
// Any other kind: k = 0, exact search.

// Runs entry index with (text, pattern, errorBound, list, kMode). Returns
// whether the algorithm ran: false for a refused case, an empty pattern, or an
// index above 3; list is then unchanged.
bool ExecuteApproxAlgorithm(std::string_view text, std::string_view pattern, int32_t errorBound,
                            uint8_t index, TApproxHitList* list, uint8_t kMode);

// The number of allowed errors k for a pattern of length m, or -1 when k would
// fall outside 0 <= k < m (the routines refuse such a case: with k >= m every
// text position would be a hit and the cut-off row would pass the column).
int32_t AllowedErrors(int32_t errorBound, std::size_t m, uint8_t kMode);

inline int32_t Min3(int32_t a, int32_t b, int32_t c) {
  return std::min(std::min(a, b), c);
}

// counts[c] = number of occurrences of character code c in pattern.
void PatternCharCounts(std::string_view pattern, std::array<int32_t, 256>& counts);

// "%d (%d), " with Position and Errors for every hit in list order, all
// concatenated; empty for an empty list or none.
std::string ApproxHitsText(const TApproxHitList* list);

}  // namespace mb
