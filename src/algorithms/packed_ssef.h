#pragma once
// SSEF: 16-byte text blocks filtered by a 16-bit fingerprint (one bit of
// each byte, gathered with a byte mask instruction) and the candidates
// verified. Accepts 16 <= m <= 65535 and returns -1 (appending nothing) for
// other m or on a processor without SSE2.

#include <string_view>

#include "core/hits.h"

namespace mb {

bool SsefSupported();

int32_t SsefSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
