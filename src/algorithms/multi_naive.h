#pragma once
// The two naive multi-pattern searches ("Naiver Algorithmus": one Horspool
// search per pattern; "Naive Trie-Suche": the pattern trie walked from every
// text position) and the Horspool search they rest on.

#include <cstdint>
#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

// Horspool's shift table: m for every character, and for each of the first
// m - 1 pattern characters its distance from the pattern's end (the last
// position wins).
void PatternShiftTable(std::string_view pattern, TByteTable& table);

// Appends TTreffer{patternIndex, s} for every occurrence of pattern at s, in
// ascending order; always true. The text must be shorter than
// INT32_MAX - m, as every text with 32-bit hit positions is.
bool TunedHorspoolSearch(std::string_view text, std::string_view pattern, int32_t patternIndex,
                         TMultiHitList* hits);

// TunedHorspoolSearch for each pattern in list order: hits grouped by pattern.
bool NaiveMultiSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

// Hits by start position, for one start by pattern length, equal patterns in
// list order.
bool NaiveTrieSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

}  // namespace mb
