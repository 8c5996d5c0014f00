#pragma once
// Q-gram filtering with bit vectors of q-gram phases.
//
// Accepted lengths: every m from 1 to 400; q (1 to 8, at most m) is chosen per
// pattern from m and the number of distinct characters in the pattern.

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t QgramFilterSearch(std::string_view text, std::string_view pattern, TPositionList* list);

// The same search with q given (1 to 8); -1 where q is out of range or m < q.
int32_t QgramFilterSearchWithQ(std::string_view text, std::string_view pattern, int q,
                               TPositionList* list);

// The q that QgramFilterSearch takes for the pattern.
int QgramFilterChoice(std::string_view pattern);

}  // namespace mb
