#pragma once
// Approximate search by bit-parallel diagonals: the automaton of the pattern
// with k errors simulated diagonal by diagonal, all diagonals in one word.

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// Searches with the diagonal automaton when the pattern's m diagonals of
// k + 2 bits fit one 64-bit word; otherwise splits the pattern into pieces
// searched with fewer errors and verifies around their occurrences. Any m.
// Returns the end position of the first hit, 0 for none, -1 when k is
// outside 0 <= k < m.
int32_t ApproxBPD(std::string_view text, std::string_view pattern, int32_t errorBound,
                  TApproxHitList* list, uint8_t kMode);

}  // namespace mb
