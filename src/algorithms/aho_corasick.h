#pragma once
// The Aho-Corasick searches: "Aho-Corasick" follows failure links on the
// sparse trie, "Advanced AC" makes one step per character in the complete
// transition table.

#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

// Both report the same hits in the same order: by end position, for one end
// from the longest pattern to the shortest, equal patterns in list order.
// Both always return true.
bool AhoCorasickSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);
bool AdvancedAhoCorasickSearch(std::string_view text, const TPatternList& patterns,
                               TMultiHitList* hits);

}  // namespace mb
