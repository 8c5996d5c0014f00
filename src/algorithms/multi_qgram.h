#pragma once
// BG and SOG: multi-pattern filters over the q-grams of the patterns'
// prefixes (BNDM and Shift-Or on a superimposed q-gram pattern), candidates
// verified through a hash table of the patterns' first characters.

#include <cstdint>
#include <string_view>

#include "algorithms/multi_catalogue.h"

namespace mb {

// The q-gram length for count patterns whose shortest length is shortest,
// with distinct bytes among their first shortest characters: the least q
// from 1 to 4 at which a position of the class pattern accepts at most
// 1 / spread of the distinct^q q-grams, never more than shortest (a set with
// a 1-character pattern runs on single characters). BG takes spread 32,
// SOG 4.
int32_t QgramLength(int32_t shortest, int64_t count, int32_t distinct, int64_t spread);

// Hits by candidate window, in text order; within a window in the order of
// the verification table. q from 1 to 4 (above the shortest length it is cut
// down to it). Always true.
bool BGSearchQ(std::string_view text, const TPatternList& patterns, int32_t q, TMultiHitList* hits);
bool SOGSearchQ(std::string_view text, const TPatternList& patterns, int32_t q,
                TMultiHitList* hits);

// The same with q from QgramLength. Always true: every set is taken.
bool BGSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);
bool SOGSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits);

}  // namespace mb
