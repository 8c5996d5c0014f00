#pragma once
// The exact catalogue: 14 single-pattern algorithms, their display names,
// colours and markers, and the dispatcher that runs entry i.
//
// Every routine takes the text, the pattern (m >= 1) and an optional hit list;
// it appends the 1-based position of every occurrence in increasing order and
// returns the leftmost one, 0 for none, or -1 when it refuses the pattern. It
// builds its tables at every call and keeps no state between calls.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/hits.h"
#include "core/kinds.h"
#include "platform/color.h"

namespace mb {

using TExactRoutine = int32_t (*)(std::string_view text, std::string_view pattern,
                                  TPositionList* list);

inline constexpr int kSimpleAlgorithmCount = 14;

extern const TAlgorithmNames<TSimpleKind> SimpleAlgorithmNames;
extern const std::array<TColor, 14> SimpleAlgorithmColors;
extern const std::array<TColor, 14> SimpleLineColors;
extern const std::array<uint8_t, 14> SimpleMarkers;

// Runs entry index on text and pattern, appending hits to list when given.
// Returns whether the algorithm ran: false for a refused pattern, an empty
// pattern, or an index above 13.
bool ExecuteSimpleAlgorithm(std::string_view text, std::string_view pattern, uint8_t index,
                            TPositionList* list);

// Entry 0: the standard library's substring search, restarted one past each hit.
int32_t StandardSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
