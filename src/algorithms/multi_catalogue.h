#pragma once
// The multi-pattern catalogue: nine algorithms that search a text for a whole
// set of patterns at once, their display names, colours and markers, and the
// dispatcher that runs entry i.
//
// Every algorithm takes the text, the patterns (at least one, none empty; they
// may differ in length and repeat) and an optional hit list. For every
// occurrence of pattern p starting at text position s (1-based) it appends
// TTreffer{p, s}, in an order of its own. It returns whether it ran. It builds
// its tables at every call and keeps no state between calls.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hits.h"
#include "core/kinds.h"
#include "platform/color.h"

namespace mb {

using TPatternList = std::vector<std::string>;

// A table of 32-bit values indexed by the unsigned character code.
using TByteTable = std::array<int32_t, 256>;

using TMultiRoutine = bool (*)(std::string_view text, const TPatternList& patterns,
                               TMultiHitList* hits);

// Receives the message of an error raised inside an algorithm.
using TErrorSink = std::function<void(std::string_view message)>;

inline constexpr int kMultiAlgorithmCount = 9;

extern const TAlgorithmNames<TMultiKind> MultiAlgorithmNames;
extern const std::array<TColor, 9> MultiAlgorithmColors;
extern const std::array<TColor, 9> MultiLineColors;
extern const std::array<uint8_t, 9> MultiMarkers;

// Runs routine under the error guard of the catalogue: returns its result,
// or false when it raises an error (std::bad_alloc included), whose message
// then goes to errors (when given); hits appended before the error stay.
bool RunMultiRoutine(TMultiRoutine routine, std::string_view text, const TPatternList& patterns,
                     TMultiHitList* hits, const TErrorSink* errors);

// Runs entry index. Returns whether the algorithm ran: false for an index above
// 8, for a refusal, and when the algorithm raised an error (std::bad_alloc
// included); the error's message then goes to errors (when given), and the hits
// appended before it stay in the list. An empty pattern list or an empty
// pattern is refused.
bool ExecuteMultiAlgorithm(std::string_view text, const TPatternList& patterns, uint8_t index,
                           TMultiHitList* hits, const TErrorSink* errors = nullptr);

}  // namespace mb
