#pragma once
// Bit-parallel search (placeholder until implemented).

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t ShiftOrSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t ShiftAndSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t BNDMSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
