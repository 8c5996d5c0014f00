// Commentz-Walter search (B. Commentz-Walter, "A string matching algorithm
// fast on the average", ICALP 1979). The window's right end e starts at the
// shortest pattern length; the text is read from e leftwards along the trie
// of the reversed patterns, and every terminal node reached reports the
// patterns ending at e. The scan stops where the trie has no edge or at the
// text's start, after k characters at node v; then the window moves by
//
//   max(1, char(c) - k, shift(v)),
//
// where c is the character the scan stopped on (its term is left out when the
// scan reached the text's start), char(c) its least distance from the end of
// any pattern capped at the shortest length, and shift(v) = min(GS1(v),
// GS2(v)) the node shift of the trie. Each term alone never skips an
// occurrence: an occurrence ending less than char(c) - k after e would hold c
// nearer to its end than any pattern does (or be shorter than the shortest
// pattern), and shift(v) is the least move after which the string read, or a
// prefix of it, lines up with some pattern again. The shift is thus the
// larger of two safe shifts, not the textbook combination
// min(max(shift1, char - k - 1), shift2).
//
// Layout: the trie is built on its nodes and then copied into one flat array
// (TFlatTrie) with the node shift beside the edges.
//
// Cost: the trie has at most N + 1 nodes for a set of total length N, with
// O(256 N) time for the passes and the suffix-link chains of the terminal
// nodes; the search is O(n * longest pattern) in the worst case and skips up
// to the shortest length per window where the window's last character occurs
// in no pattern.

#include "algorithms/commentz_walter.h"

#include <algorithm>
#include <cstddef>

#include "algorithms/multi_loops.h"
#include "automata/commentz_walter_trie.h"

namespace mb {

void CommentzWalterCharShifts(const TPatternList& patterns, int32_t minLength, TByteTable& table) {
  table.fill(minLength);
  for (const std::string& pattern : patterns) {
    const auto length = static_cast<int32_t>(pattern.size());
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
    for (int32_t i = 1; i <= length; ++i) table[p[i - 1]] = std::min(table[p[i - 1]], length - i);
  }
}

bool CommentzWalterSearch(std::string_view text, const TPatternList& patterns,
                          TMultiHitList* hits) {
  TFlatTrie flat;
  int32_t minLength = 0;
  {
    TCommentzWalterTrie trie;
    trie.BuildReversed(patterns);
    minLength = trie.MinLength;
    FlattenTrie(trie, patterns, flat);  // the reversed patterns hold the same bytes
  }
  TByteTable chars;
  CommentzWalterCharShifts(patterns, minLength, chars);

  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  int64_t e = minLength;  // text position (1-based) of the window's right end
  while (e <= n) {
    TFlatTrie::TRow node = flat.Root();
    int64_t k = 0;
    while (k < e) {
      const unsigned char c = t[e - k - 1];
      const TFlatTrie::TRow next = k == 0 ? flat.First(c) : TFlatTrie::Next(node, flat.Column[c]);
      if (next == nullptr) break;
      node = next;
      ++k;
      if (hits != nullptr && flat.HasOutputs(node))
        ReportEnd(flat.OutputsOf(node), e, patterns, *hits);
    }
    int64_t shift = 1;
    if (k < e) shift = std::max<int64_t>(shift, chars[t[e - k - 1]] - k);
    e += std::max<int64_t>(shift, flat.Shift(node));
  }
  return true;
}

}  // namespace mb
