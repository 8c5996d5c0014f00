#pragma once
// Forward SBNDM and its q-gram variants (FSBNDM, FSBNDMq31, FSBNDMq42).

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// The exact-search contract (see exact_catalogue.h). Every m >= 1 is accepted:
// with f characters of look-ahead, up to 64 - f characters the pattern fills
// one 64-bit word; longer patterns are found through their first 64 - f
// characters, the rest compared at each candidate.
int32_t FSBNDMSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t FSBNDMq31Search(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t FSBNDMq42Search(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
