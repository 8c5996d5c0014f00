#pragma once
// Backward oracle matching and the factor oracle it reads the text with.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/hits.h"

namespace mb {

// The factor oracle as a transition table: row t holds the edges of state t by
// character code, -1 meaning no edge. A pattern of length m has the states
// 0 (initial) to m, and every edge leads from a state to a higher one.
using TBOM_Oracle = std::vector<std::array<int32_t, 256>>;

// The factor oracle of the reversed pattern (m + 1 rows): the path 0, 1, ..., m
// spells the pattern from its last character to its first.
TBOM_Oracle BuildBOMOracle(std::string_view pattern);

int32_t BOMSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
