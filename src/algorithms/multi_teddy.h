#pragma once
// Teddy: the patterns' first characters looked up by nibble in byte-shuffle
// tables, a whole vector of text positions per step, each position getting
// the mask of the pattern buckets that may start there; only those buckets'
// patterns are compared. 16 positions a step with SSSE3, 32 with AVX2.
//
// Accepts every set (any size, lengths and duplicates); refuses (false) only
// on a processor without SSSE3 (the AVX2 entry: without AVX2).

#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

bool TeddySupported();
bool TeddyAvx2Supported();

bool TeddySearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);
bool TeddyAvx2Search(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

// The same search with the number of leading characters the tables take fixed
// (1 to 4) instead of chosen from the set, for the tests and measurements.
bool TeddySearchWithChars(std::string_view text, const TPatternList& patterns, TMultiHitList* hits,
                          int chars, bool avx2);

}  // namespace mb
