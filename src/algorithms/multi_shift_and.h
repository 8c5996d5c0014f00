#pragma once
// Multiple Shift-And: the Shift-And automata of all patterns side by side in
// one 32-bit word.

#include <array>
#include <cstdint>
#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

// The patterns concatenated in list order give each character a bit position
// (the first character bit 0); bit b of Table[c] is set when the character at
// position b is c. Characters beyond bit 31 get no bit.
void ShiftAndMasks(const TPatternList& patterns, std::array<uint32_t, 256>& table);

// Returns false, touching nothing, when the patterns are together longer than
// 32 characters. Hits by end position, for one end in list order.
bool MultipleShiftAndSearch(std::string_view text, const TPatternList& patterns,
                            TMultiHitList* hits);

}  // namespace mb
