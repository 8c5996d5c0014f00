#pragma once
// Knuth-Morris-Pratt (placeholder until implemented).

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t KMPSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t KMPUnrolledSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
