#pragma once
// Hashing q-grams (q = 3, 5, 8) for a shift table, Wu-Manber style.
//
// Accepted lengths: every m from 1 to 400. A pattern shorter than q is
// searched with q = 3 where m >= 3 and by its first character for m <= 2, so the
// three entries differ only from m = q on.

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t Hash3Search(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t Hash5Search(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t Hash8Search(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
