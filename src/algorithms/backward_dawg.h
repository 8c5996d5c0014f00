#pragma once
// Backward DAWG matching (placeholder until implemented).

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t BDMObjectSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t BDMSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
