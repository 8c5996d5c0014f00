#pragma once
// SBOM (set backward oracle matching): windows as long as the shortest
// pattern, read backwards in the factor oracle of the reversed pattern
// prefixes.

#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

// Hits by start position, for one start in list order among the patterns
// with the same prefix of the shortest length. Always true.
bool SBOMSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

}  // namespace mb
