#pragma once
// Approximate search by backward reading of windows with the bit-parallel
// automaton of the reversed pattern's factors (approximate BNDM).

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// The automaton's rows are 64-bit words: a pattern longer than 64 characters
// is filtered with the automaton of its first 64 characters and verified
// whole. Takes every m >= 1 and 0 <= k < m; where windows could not shift
// by more than one character (2k >= min(m, 64) - 1) it verifies the whole
// text. Returns the end position of the first hit, 0 for none, -1 when k is
// outside 0 <= k < m.
int32_t ApproxABNDM(std::string_view text, std::string_view pattern, int32_t errorBound,
                    TApproxHitList* list, uint8_t kMode);

}  // namespace mb
