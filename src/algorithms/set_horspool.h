#pragma once
// Set Horspool: windows as long as the shortest pattern, read backwards
// through the trie of the reversed patterns and moved by a Horspool shift.

#include <cstdint>
#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

// minLength for every character, lowered to the least distance L - i of the
// character from the end of any pattern, the last characters excluded.
void SetHorspoolShifts(const TPatternList& patterns, int32_t minLength, TByteTable& table);

// Hits by window end, for one end from the shortest pattern to the longest,
// equal patterns in list order. Always true.
bool SetHorspoolSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

}  // namespace mb
