// SBOM, set backward oracle matching (C. Allauzen, M. Crochemore,
// M. Raffinot, "Factor oracle: a suffix automaton for pattern matching",
// SOFSEM 1999; Navarro and Raffinot, "Flexible Pattern Matching in Strings",
// 2002, section 3.4.2). The oracle is built over the first MinLength
// characters of every pattern, reversed. A window of MinLength characters is
// read from its right end leftwards; the oracle recognises every factor of
// the words, so a character without an edge proves that no pattern starts at
// or before it within the window. Reading the whole window reaches a node
// whose Outputs are candidates: the patterns are verified forwards over their
// whole length, a text position beyond the text counting as a difference.
//
// Window shift: after a failure on the window character at offset i + 1 the
// next window starts at that character, one position short of the textbook
// shift past it (never skipping anything, at least one position). After a
// full read or a failure on the window's first character the window moves by
// one.
//
// Cost: the oracle has the trie's nodes, at most P * MinLength + 1 for P
// patterns, built in O(256 P MinLength); the search is O(n * longest pattern)
// in the worst case.

#include "algorithms/sbom.h"

#include <algorithm>
#include <cstddef>

#include "automata/multi_oracle.h"

namespace mb {

bool SBOMSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  int32_t minLength = INT32_MAX;
  for (const std::string& p : patterns)
    minLength = std::min(minLength, static_cast<int32_t>(p.size()));
  TPatternList words;
  words.reserve(patterns.size());
  for (const std::string& p : patterns)
    words.emplace_back(std::make_reverse_iterator(p.begin() + minLength), p.rend());
  TMultiOracle oracle;
  oracle.BuildOracle(words);
  words = {};

  const TNode* const root = oracle.Root.get();
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  int64_t w = 0;  // the window covers the 1-based positions w + 1 .. w + minLength
  while (w <= n - minLength) {
    const TNode* node = root;
    int64_t i = minLength;
    while (i >= 1 && node != nullptr) {
      node = node->Transitions[t[w + i - 1]];
      --i;
    }
    if (i > 0) {
      w += i;
      continue;
    }
    if (node != nullptr && node->Outputs != nullptr) {
      for (const int32_t index : *node->Outputs) {
        const std::string& pattern = patterns[static_cast<std::size_t>(index)];
        const auto length = static_cast<int64_t>(pattern.size());
        const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
        const int64_t limit = std::min(length, n - w);
        int64_t j = 0;
        while (j < limit && p[j] == t[w + j]) ++j;
        if (j == length && hits != nullptr) hits->push_back({index, static_cast<int32_t>(w + 1)});
      }
    }
    ++w;
  }
  return true;
}

}  // namespace mb
