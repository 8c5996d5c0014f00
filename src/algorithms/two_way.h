#pragma once
// Two-way string matching: constant extra space, linear time.
//
// Accepted lengths: every m from 1 to 400.

#include <string_view>

#include "core/hits.h"

namespace mb {

int32_t TwoWaySearch(std::string_view text, std::string_view pattern, TPositionList* list);

// The critical factorisation the search uses: the pattern splits after
// Critical characters (0 <= Critical < m) and, where Periodic, the
// pattern's period is Period; otherwise Period is the shift after a mismatch
// in the left part.
struct TTwoWayFactorisation {
  int64_t Critical = 0;
  int64_t Period = 1;
  bool Periodic = false;
};
TTwoWayFactorisation TwoWayFactorisation(std::string_view pattern);

}  // namespace mb
