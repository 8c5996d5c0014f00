#pragma once
// DFC: every text position goes through a direct filter (a bitmap indexed by
// two characters), the few that pass through filters and compact hash tables
// by pattern length class.

#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

// Hits by start position in text order; within a position by length class
// (1, 2-3, 4-7, 8 and more characters), within a class in the order of its
// hash bucket. Always true: every set is taken.
bool DFCSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

}  // namespace mb
