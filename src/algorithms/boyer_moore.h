#pragma once
// Boyer-Moore family: the window is compared with the pattern from right to
// left and shifted by precomputed tables.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// A shift table indexed by the unsigned character code.
using TCharTable = std::array<int32_t, 256>;

// occ[c] = m - (last 1-based position of c in the pattern), m for absent c.
void BadCharTable(std::string_view pattern, TCharTable& occ);

// hs[c] = m - (last position of c among the first m - 1 pattern characters), m
// for c absent there.
void HorspoolTable(std::string_view pattern, TCharTable& hs);

// qs[c] = m + 1 - (last position of c in the pattern), m + 1 for absent c.
void QuickSearchTable(std::string_view pattern, TCharTable& qs);

// Strong good-suffix table, entries 0 .. m (entry 0 = m, unused): d[j] is the
// window shift when pattern position j mismatched after positions j + 1 .. m
// had matched.
TIntArray GoodSuffixTable(std::string_view pattern);

// Good-suffix and occurrence shifts; one position after an occurrence.
int32_t BoyerMooreSearch(std::string_view text, std::string_view pattern, TPositionList* list);
// The same shifts behind a skip loop over the occurrence table, or, where the
// pattern's last character is frequent in the text, one step per window
// chosen without a branch.
int32_t BoyerMooreUnrolledSearch(std::string_view text, std::string_view pattern,
                                 TPositionList* list);
// Sunday's shift by the character just right of the window.
int32_t QuickSearch(std::string_view text, std::string_view pattern, TPositionList* list);
// Horspool's shift by the window's last character, each window's last eight
// characters compared as one word beside the step.
int32_t HorspoolUnrolledSearch(std::string_view text, std::string_view pattern,
                               TPositionList* list);

}  // namespace mb
