#pragma once
// Approximate search with a counting filter in front of a verifier.

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// Entry 2: counting filter, windows verified by the dynamic-programming column.
// Returns 0, or -1 when k is outside 0 <= k < m.
int32_t ApproxFilterDP(std::string_view text, std::string_view pattern, int32_t errorBound,
                       TApproxHitList* list, uint8_t kMode);

// Entry 3: counting filter, windows verified by the bit-parallel automaton.
// Returns 0, or -1 for m > 32 or k outside 0 <= k < m.
int32_t ApproxFilterNFA(std::string_view text, std::string_view pattern, int32_t errorBound,
                        TApproxHitList* list, uint8_t kMode);

}  // namespace mb
