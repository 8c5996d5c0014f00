#pragma once
// Backward SNR DAWG matching (BSDM).

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// The exact-search contract (see exact_catalogue.h). Every m >= 1 is accepted.
int32_t BSDMSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
