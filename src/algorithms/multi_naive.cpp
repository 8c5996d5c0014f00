// Naive multi-pattern searches.
//
// "Naiver Algorithmus" searches the patterns one after the other with
// Horspool's algorithm (R. N. Horspool, "Practical fast searching in
// strings", Software - Practice and Experience 10(6), 1980) behind the skip
// loop of Hume and Sunday ("Fast string searching", Software - Practice and
// Experience 21(11), 1991): the shift of the pattern's last character is
// replaced by a guard larger than any position an ordinary step reaches, so
// the loop tests only for the end of the text and a step onto a candidate
// throws the position past it. Cost O(P (m + 256)) for the tables and
// O(P n m) in the worst case, about P n / m on random texts.
//
// "Naive Trie-Suche" walks the trie of the patterns from every start position
// until the walk leaves the trie: O(N) nodes for a set of total length N,
// O(n * longest pattern) steps in the worst case.
//
// After an occurrence Horspool's window moves by one position only, so
// overlapping occurrences are all found.

#include "algorithms/multi_naive.h"

#include "algorithms/multi_loops.h"
#include "automata/trie.h"

namespace mb {
namespace {

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

void PatternShiftTable(std::string_view pattern, TByteTable& table) {
  const auto m = static_cast<int32_t>(pattern.size());
  const unsigned char* p = Bytes(pattern);
  table.fill(m);
  for (int32_t i = 1; i < m; ++i) table[p[i - 1]] = m - i;
}

bool TunedHorspoolSearch(std::string_view text, std::string_view pattern, int32_t patternIndex,
                         TMultiHitList* hits) {
  const unsigned char* t = Bytes(text);
  const unsigned char* p = Bytes(pattern);
  const auto n = static_cast<int64_t>(text.size());
  const auto m = static_cast<int64_t>(pattern.size());
  TByteTable d;
  PatternShiftTable(pattern, d);
  const auto guard = static_cast<int32_t>(n + m + 1);
  const unsigned char last = p[m - 1];
  const int32_t lastShift = d[last];
  d[last] = guard;
  if (n < m) return true;

  int64_t pos = m;  // text position (1-based) under the pattern's last character
  for (;;) {
    do {
      pos += d[t[pos - 1]];
    } while (pos <= n);
    // Ordinary steps end at most m past the text, a guard step more than
    // guard past the candidate.
    if (pos <= guard) return true;
    pos -= guard;
    int64_t i = 1;
    while (i < m && p[m - 1 - i] == t[pos - 1 - i]) ++i;
    if (i == m) {
      if (hits != nullptr) hits->push_back({patternIndex, static_cast<int32_t>(pos - m + 1)});
      ++pos;
    } else {
      pos += lastShift;
    }
    if (pos > n) return true;
  }
}

bool NaiveMultiSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  const auto count = static_cast<int32_t>(patterns.size());
  for (int32_t index = 0; index < count; ++index)
    TunedHorspoolSearch(text, patterns[static_cast<std::size_t>(index)], index, hits);
  return true;
}

bool NaiveTrieSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  TFlatTrie flat;
  {
    TTrie trie;
    trie.Build(patterns);
    FlattenTrie(trie, patterns, flat);
  }
  const unsigned char* t = Bytes(text);
  const auto n = static_cast<int64_t>(text.size());
  for (int64_t s = 0; s < n; ++s) {
    TFlatTrie::TRow node = flat.First(t[s]);
    for (int64_t j = s + 1; node != nullptr; ++j) {
      if (hits != nullptr && TFlatTrie::HasOutputs(node)) {
        const int32_t* const list = flat.OutputsOf(node);
        for (int32_t k = 1; k <= list[0]; ++k)
          hits->push_back({list[k], static_cast<int32_t>(s + 1)});
      }
      if (j == n) break;
      node = TFlatTrie::Next(node, flat.Column[t[j]]);
    }
    KeepWalk(node);
  }
  return true;
}

}  // namespace mb
