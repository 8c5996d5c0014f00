#pragma once
// Approximate search by partitioning the pattern into exactly searched
// pieces (PEX).

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// Takes every m >= 1 and 0 <= k < m; where the pieces would be too short to
// filter it searches with the dynamic-programming column alone. Returns the
// end position of the first hit, 0 for none, -1 when k is outside 0 <= k < m.
int32_t ApproxPEX(std::string_view text, std::string_view pattern, int32_t errorBound,
                  TApproxHitList* list, uint8_t kMode);

}  // namespace mb
