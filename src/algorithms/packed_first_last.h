#pragma once
// Packed first/last search: the pattern's first and last characters are
// compared with 32 (AVX2) or 16 (SSE2) windows at once, and the candidates
// verified. Both accept every m >= 1; each returns -1 (appending nothing) on
// a processor without its instruction set.

#include <string_view>

#include "core/hits.h"

namespace mb {

bool PackedFirstLastAvx2Supported();
bool PackedFirstLastSse2Supported();

int32_t PackedFirstLastAvx2Search(std::string_view text, std::string_view pattern,
                                  TPositionList* list);
int32_t PackedFirstLastSse2Search(std::string_view text, std::string_view pattern,
                                  TPositionList* list);

}  // namespace mb
