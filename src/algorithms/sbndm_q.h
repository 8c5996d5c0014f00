#pragma once
// Simplified BNDM with q-grams (SBNDMq2, SBNDMq4).

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// The exact-search contract (see exact_catalogue.h). Every m >= 1 is accepted:
// up to 64 characters the pattern fills one 64-bit word; longer patterns are
// found through their first 64 characters, the rest compared at each
// candidate. Patterns shorter than q use q = m.
int32_t SBNDMq2Search(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t SBNDMq4Search(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
