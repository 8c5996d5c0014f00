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

#include "algorithms/aho_corasick.h"

#include <cstddef>

#include "automata/aho_trie.h"

namespace mb {
namespace {

void Report(const TNode* node, int64_t end, const TPatternList& patterns, TMultiHitList* hits) {
  for (const int32_t index : *node->Outputs) {
    const auto length = static_cast<int64_t>(patterns[static_cast<std::size_t>(index)].size());
    hits->push_back({index, static_cast<int32_t>(end - length + 1)});
  }
}

}  // namespace

bool AhoCorasickSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  TAhoTrie trie;
  trie.BuildFailureLinks(patterns);
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  const TNode* node = trie.Root.get();
  for (int64_t i = 0; i < n; ++i) {
    const unsigned char c = t[i];
    // The root has every edge, so the fall-back ends there at the latest.
    while (node->Transitions[c] == nullptr) node = node->SuffixLink;
    node = node->Transitions[c];
    if (node->Terminal && hits != nullptr) Report(node, i + 1, patterns, hits);
  }
  return true;
}

bool AdvancedAhoCorasickSearch(std::string_view text, const TPatternList& patterns,
                               TMultiHitList* hits) {
  TAhoTrie trie;
  trie.BuildFullAutomaton(patterns);
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  const TNode* node = trie.Root.get();
  for (int64_t i = 0; i < n; ++i) {
    node = node->Transitions[t[i]];
    if (node->Terminal && hits != nullptr) Report(node, i + 1, patterns, hits);
  }
  return true;
}

}  // namespace mb
