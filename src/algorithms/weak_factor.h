#pragma once
// Weak factor recognition (WFR): windows read backwards against a hashed set
// of the pattern's factors.

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// The exact-search contract (see exact_catalogue.h). Every m >= 1 is accepted.
int32_t WFRSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
