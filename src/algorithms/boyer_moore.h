#pragma once
// Boyer-Moore family (placeholder until implemented).

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t BoyerMooreSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t BoyerMooreUnrolledSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t QuickSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t HorspoolUnrolledSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
