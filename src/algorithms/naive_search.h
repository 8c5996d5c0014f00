#pragma once

#include <string_view>

#include "core/hits.h"

namespace mb {

// Moves the window by one position and compares it from its left end up to
// the first mismatch. O(nm) time, no preprocessing, no extra space.
int32_t NaiveSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
