// Approximate search by bit-parallel simulation of the nondeterministic
// automaton, row-wise.
//
// The automaton that accepts the text substrings within k errors of the
// pattern has k + 1 rows of m states; each row is kept in one 32-bit word and
// all its states are advanced at once with shifts, ANDs and ORs against the
// Shift-And mask of the text character. A position is a hit when the final
// state of some row is active; the lowest such row is the number of errors.
//
// Cost: preprocessing O(m + 256) for the masks; search O(kn) word operations;
// space 256 + k + 1 words on the stack.
//
// Follows S. Wu and U. Manber, "Fast text searching allowing errors",
// CACM 35(10), 1992.
//
// Deliberate deviations: one word per row only, so patterns longer than 32
// characters are refused; an error bound that gives k < 0 or k >= m is
// refused as well (result -1).

#include "algorithms/approx_nfa.h"

#include "algorithms/approx_catalogue.h"

namespace mb {

int32_t ApproxNFA(std::string_view text, std::string_view pattern, int32_t errorBound,
                  TApproxHitList* list, uint8_t kMode) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0 || pattern.size() > 32) return -1;
  TNFARows rows(pattern, k);
  int32_t first = 0;
  rows.Scan(reinterpret_cast<const unsigned char*>(text.data()), 0,
            static_cast<int64_t>(text.size()), [&](int64_t position, int32_t errors) {
              if (first == 0) first = static_cast<int32_t>(position);
              if (list != nullptr) list->push_back({static_cast<int32_t>(position), errors});
            });
  return first;
}

}  // namespace mb
