// Aho-Corasick ("Aho-Corasick" and "Advanced AC"): A. V. Aho, M. J. Corasick,
// "Efficient string matching: an aid to bibliographic search", CACM 18(6),
// 1975. The text is read once from left to right; the automaton's node after
// character i spells the longest suffix of the text read so far that is a
// prefix of a pattern, and its output list names every pattern ending at i.
//
// Cost for a set of total length N: the trie has at most N + 1 nodes of 256
// edges. "Aho-Corasick" builds the failure links in O(256 N) and follows them
// at run time, at most one failure step per character read on the amortised
// count (O(n + hits)). "Advanced AC" also fills every missing edge (another
// O(256 N) at build time) and then makes exactly one table access per text
// character.
//
// Layout: the automaton is built on the trie's nodes and then copied into one
// flat array (TFlatTrie), columns only for the bytes of the patterns, so a
// step is one load from a small table and no pointer is followed.

#include "algorithms/aho_corasick.h"

#include <cstddef>

#include "algorithms/multi_loops.h"
#include "automata/aho_trie.h"

namespace mb {
namespace {

// Walks the text through flat: Step(node, column) gives the node after a
// character; every node with an output list reports it.
template <typename TStep>
void Walk(std::string_view text, const TPatternList& patterns, const TFlatTrie& flat, TStep step,
          TMultiHitList* hits) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  const int32_t* const column = flat.Column.data();
  TFlatTrie::TRow node = flat.Root();
  if (hits == nullptr) {
    for (int64_t i = 0; i < n; ++i) node = step(node, column[t[i]]);
    KeepWalk(node);
    return;
  }
  for (int64_t i = 0; i < n; ++i) {
    node = step(node, column[t[i]]);
    if (flat.HasOutputs(node)) ReportEnd(flat.OutputsOf(node), i + 1, patterns, *hits);
  }
}

}  // namespace

bool AhoCorasickSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  TFlatTrie flat;
  {
    TAhoTrie trie;
    trie.BuildFailureLinks(patterns);
    FlattenTrie(trie, patterns, flat);
  }
  // The root has every edge, so the fall-back ends there at the latest.
  Walk(
      text, patterns, flat,
      [](TFlatTrie::TRow node, int32_t c) {
        while (TFlatTrie::Next(node, c) == nullptr) node = TFlatTrie::Link(node);
        return TFlatTrie::Next(node, c);
      },
      hits);
  return true;
}

bool AdvancedAhoCorasickSearch(std::string_view text, const TPatternList& patterns,
                               TMultiHitList* hits) {
  TFlatTrie flat;
  {
    TAhoTrie trie;
    trie.BuildFullAutomaton(patterns);
    FlattenTrie(trie, patterns, flat);
  }
  Walk(text, patterns, flat, TFlatTrie::Next, hits);
  return true;
}

}  // namespace mb
