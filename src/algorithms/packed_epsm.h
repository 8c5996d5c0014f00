#pragma once
// EPSM, packed string matching in three regimes by pattern length: very
// short patterns by packed comparison of all their characters, short ones by
// the packed ordered-substring comparison of SSE4.2, longer ones by a filter
// of hashed 16-byte text blocks with verification. Accepts 1 <= m <= 65535;
// returns -1 (appending nothing) for other m or on a processor without
// SSE4.2 (the AVX2 entry: without AVX2 and SSE4.2).

#include <string_view>

#include "core/hits.h"

namespace mb {

bool EpsmSupported();
bool EpsmAvx2Supported();

int32_t EpsmSearch(std::string_view text, std::string_view pattern, TPositionList* list);
int32_t EpsmAvx2Search(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
