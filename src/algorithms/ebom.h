#pragma once
// Extended backward oracle matching (EBOM).

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// The exact-search contract (see exact_catalogue.h). Every m >= 1 is accepted
// (m = 1 is a plain scan for the one character).
int32_t EBOMSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
