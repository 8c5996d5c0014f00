// Approximate search by dynamic programming.
//
// Computes, for every text position, the least edit distance between the
// pattern and a text substring ending there (Sellers' column recurrence with
// a free start in the text), and reports the positions where it is at most k.
// Ukkonen's cut-off computes each column only up to the last row that can
// still be within k errors.
//
// Cost: preprocessing O(m) for the column; search O(mn) in the worst case and
// O(kn) expected on random texts; space O(m).
//
// Follows P. Sellers, "The theory and computation of evolutionary distances:
// pattern recognition", J. Algorithms 1, 1980, and E. Ukkonen, "Finding
// approximate patterns in strings", J. Algorithms 6(1), 1985.
//
// Deliberate deviation: an error bound that gives k < 0 or k >= m is refused
// (result -1) instead of being searched.

#include "algorithms/approx_dp.h"

namespace mb {

int32_t ApproxDP(std::string_view text, std::string_view pattern, int32_t errorBound,
                 TApproxHitList* list, uint8_t kMode) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0) return -1;
  TDPColumn column(pattern, k);
  int32_t first = 0;
  column.Scan(reinterpret_cast<const unsigned char*>(text.data()), 0,
              static_cast<int64_t>(text.size()), [&](int64_t position, int32_t errors) {
                if (first == 0) first = static_cast<int32_t>(position);
                if (list != nullptr) list->push_back({static_cast<int32_t>(position), errors});
              });
  return first;
}

}  // namespace mb
