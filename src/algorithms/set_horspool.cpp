// Set Horspool (Navarro and Raffinot, "Flexible Pattern Matching in Strings",
// 2002, section 3.3.1): the trie of the reversed patterns aligns every
// pattern's end with the window's right end e; the text is read from e
// leftwards as far as the trie allows, and every terminal node reached
// reports the patterns ending at e. Whatever the scan found, the window then
// moves by the Horspool shift of its last character Text[e]: the least
// distance of that character from the end of any pattern (last characters
// excluded), at most the shortest length, so no occurrence is skipped.
//
// Cost: the trie has at most N + 1 nodes for a set of total length N
// (O(256 N) to build); the search is O(n * longest pattern) in the worst case
// and moves by at most the shortest length per window.

#include "algorithms/set_horspool.h"

#include <algorithm>
#include <cstddef>

#include "algorithms/multi_loops.h"
#include "automata/trie.h"

namespace mb {

void SetHorspoolShifts(const TPatternList& patterns, int32_t minLength, TByteTable& table) {
  table.fill(minLength);
  for (const std::string& pattern : patterns) {
    const auto length = static_cast<int32_t>(pattern.size());
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
    for (int32_t i = 1; i < length; ++i) table[p[i - 1]] = std::min(table[p[i - 1]], length - i);
  }
}

bool SetHorspoolSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  int32_t minLength = INT32_MAX;
  TPatternList reversed;
  reversed.reserve(patterns.size());
  for (const std::string& p : patterns) {
    minLength = std::min(minLength, static_cast<int32_t>(p.size()));
    reversed.emplace_back(p.rbegin(), p.rend());
  }
  TByteTable shifts;
  SetHorspoolShifts(patterns, minLength, shifts);
  TFlatTrie flat;
  {
    TTrie trie;
    trie.Build(reversed);
    FlattenTrie(trie, reversed, flat);
  }
  reversed = {};

  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  int64_t e = minLength;  // text position (1-based) of the window's right end
  while (e <= n) {
    TFlatTrie::TRow node = flat.Root();
    for (int64_t k = 0; k < e; ++k) {
      const unsigned char c = t[e - k - 1];
      node = k == 0 ? flat.First(c) : TFlatTrie::Next(node, flat.Column[c]);
      if (node == nullptr) break;
      if (hits != nullptr && flat.HasOutputs(node))
        ReportEnd(flat.OutputsOf(node), e, patterns, *hits);
    }
    KeepWalk(node);
    e += shifts[t[e - 1]];
  }
  return true;
}

}  // namespace mb
