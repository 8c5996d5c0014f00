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
// flat array (TFlatTrie), columns only for the bytes of the patterns, each
// edge holding the address of its target's row, so a step is one load from a
// small table. Where the failure links are followed at random, "Aho-Corasick"
// loads a node's edge and those of its first two links together and picks
// without a branch (see AhoCorasickSearch).

#include "algorithms/aho_corasick.h"

#include <algorithm>
#include <cstddef>

#include "algorithms/multi_loops.h"
#include "automata/aho_trie.h"

namespace mb {
namespace {

// Walks text[from .. to) through flat from node and returns the node after
// the last character: Step(node, column) gives the node after a character;
// every node with an output list reports it.
template <typename TStep>
TFlatTrie::TRow Walk(std::string_view text, int64_t from, int64_t to, TFlatTrie::TRow node,
                     const TPatternList& patterns, const TFlatTrie& flat, TStep step,
                     TMultiHitList* hits) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const int32_t* const column = flat.Column.data();
  if (hits == nullptr) {
    for (int64_t i = from; i < to; ++i) node = step(node, column[t[i]]);
    KeepWalk(node);
    return node;
  }
  for (int64_t i = from; i < to; ++i) {
    node = step(node, column[t[i]]);
    if (flat.HasOutputs(node)) ReportEnd(flat.OutputsOf(node), i + 1, patterns, *hits);
  }
  return node;
}

// The failure-link step, one branch per link followed. The root has every
// edge, so the fall-back ends there at the latest.
inline TFlatTrie::TRow FallBack(TFlatTrie::TRow node, int32_t c) {
  while (TFlatTrie::Next(node, c) == nullptr) node = TFlatTrie::Link(node);
  return TFlatTrie::Next(node, c);
}

// The same step with the node's edge and those of its first two links on
// the way loaded together and the first present one picked without a
// branch; only where none of the three has the edge does it go on link by
// link. The root, the only node without a link, stands in for its own.
struct TThreeCandidates {
  TFlatTrie::TRow Root;
  TFlatTrie::TRow operator()(TFlatTrie::TRow node, int32_t c) const {
    TFlatTrie::TRow l1 = TFlatTrie::Link(node);
    l1 = l1 == nullptr ? Root : l1;
    TFlatTrie::TRow l2 = TFlatTrie::Link(l1);
    l2 = l2 == nullptr ? Root : l2;
    TFlatTrie::TRow n1 = TFlatTrie::Next(node, c);
    TFlatTrie::TRow n2 = TFlatTrie::Next(l1, c);
    TFlatTrie::TRow n3 = TFlatTrie::Next(l2, c);
#if defined(__GNUC__)
    // Loaded whatever the outcome, so the compiler selects instead of branching.
    asm("" : "+r"(n1), "+r"(n2), "+r"(n3));
#endif
    TFlatTrie::TRow next = n2 != nullptr ? n2 : n3;
    next = n1 != nullptr ? n1 : next;
    if (next == nullptr) [[unlikely]]
      next = FallBack(TFlatTrie::Link(l2), c);  // l2 is not the root here
    return next;
  }
};

}  // namespace

bool AhoCorasickSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  TFlatTrie flat;
  {
    TAhoTrie trie;
    trie.BuildFailureLinks(patterns);
    FlattenTrie(trie, patterns, flat);
  }
  // The first characters are read one link at a time, counting the
  // characters whose node lacks the edge. Where that is at least one in
  // four, the branch on it goes either way at random; if the rows also fit
  // into the first-level cache (32 KiB), so that the three candidates' loads
  // one after another cost less than a mispredicted branch, the rest of the
  // text is read with three candidates per step. Measured with patterns cut
  // from 10 MiB texts: 10 patterns at sigma 20 (a quarter to a half of the
  // characters lack the edge) 35 to 47 % faster, at sigma 4 (two thirds) 5
  // to 10 % faster; 100 and 1000 patterns at sigma 20 (rows of 150 KiB and
  // more) 7 to 18 % slower with the candidates, and so were 10 patterns at
  // sigma 64 (one character in seven lacks the edge), by 12 %.
  const auto n = static_cast<int64_t>(text.size());
  const int64_t sample = std::min<int64_t>(n, 1024);
  int64_t missing = 0;
  const TFlatTrie::TRow node = Walk(
      text, 0, sample, flat.Root(), patterns, flat,
      [&missing](TFlatTrie::TRow at, int32_t c) {
        missing += TFlatTrie::Next(at, c) == nullptr ? 1 : 0;
        return FallBack(at, c);
      },
      hits);
  constexpr std::size_t kCachedRowEntries = 32768 / sizeof(intptr_t);
  if (4 * missing >= sample && flat.Rows.size() <= kCachedRowEntries)
    Walk(text, sample, n, node, patterns, flat, TThreeCandidates{flat.Root()}, hits);
  else
    Walk(
        text, sample, n, node, patterns, flat,
        [](TFlatTrie::TRow at, int32_t c) { return FallBack(at, c); }, hits);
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
  Walk(text, 0, static_cast<int64_t>(text.size()), flat.Root(), patterns, flat, TFlatTrie::Next,
       hits);
  return true;
}

}  // namespace mb
