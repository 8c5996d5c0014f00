#pragma once
// Backward oracle matching (placeholder until implemented).

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t BOMSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
