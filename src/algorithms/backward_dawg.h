#pragma once
// Backward DAWG matching: entry 8 on linked node objects, entry 9 on flat
// arrays; both build the suffix automaton of the reversed pattern at every call.

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t BDMObjectSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t BDMSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
