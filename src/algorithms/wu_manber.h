#pragma once
// Wu-Manber: windows as long as the shortest pattern, moved by a shift table
// indexed by a hash of the window's last block of characters.

#include <cstdint>
#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

// Block size for the shortest length minLength and count patterns: 1 or 2
// for the shortest lengths 1 and 2, else 3 when count * minLength > 400 and 2
// otherwise.
int32_t WuManberBlockSize(int32_t minLength, int64_t count);

// Hits by window end, for one end in list order among the patterns whose
// last block has the window's hash. Always true.
bool WuManberSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

}  // namespace mb
