#pragma once
// FDR: a shift-or filter over super-characters whose state has one bit per
// bucket of patterns, the candidates verified against their bucket's
// patterns. Takes every pattern set (1 to any number of patterns, lengths 1
// and up, duplicates).
//
// FdrSearch runs everywhere. FdrSse2Search moves the masks with 128-bit
// registers; it refuses (false, nothing appended) on a processor without
// SSE2 (FdrSse2Supported()).

#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

bool FdrSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

bool FdrSse2Supported();
bool FdrSse2Search(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

}  // namespace mb
