#pragma once
// Knuth-Morris-Pratt: a left-to-right scan that never moves back in the text
// except after an occurrence, guided by the pattern's failure table.

#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

// Knuth's improved failure table of s (length L >= 1): entries 0 .. L, entry 0
// unused. When s[i] (1-based) has failed against a text character, comparing
// goes on with s[next[i]] against the same text character, or, when next[i] is
// 0, with s[1] against the following one. An entry that would compare the
// character that has just failed is skipped over.
TIntArray KMPNextTable(std::string_view s);

// Left-to-right scan with the failure table. After an occurrence the next
// attempt starts afresh one position after the occurrence's first character.
int32_t KMPSearch(std::string_view text, std::string_view pattern, TPositionList* list);

// The same comparisons on sentinel-terminated copies of text and pattern: a
// fast scan for the pattern's first character, no bound tests in the match
// loop, and the occurrence signalled by the failure entry of the sentinel.
int32_t KMPUnrolledSearch(std::string_view text, std::string_view pattern, TPositionList* list);

}  // namespace mb
