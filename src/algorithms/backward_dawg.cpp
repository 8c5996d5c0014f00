// Backward DAWG matching: each window of m text characters is read from its
// right end leftwards in the suffix automaton of the reversed pattern. The
// characters read spell a factor of the pattern as long as the automaton has
// edges for them; a final state means they form a prefix of the pattern, and
// the longest such prefix gives the shift. Entry 8 walks TDawg's node objects,
// entry 9 flat arrays of the same automaton (TDawgScanTable, whose edges hold
// row offsets); both do exactly the same steps.
//
// Cost: preprocessing O(256 m) time and space (at most 2m states with a row of
// 256 edges each); search O(mn) in the worst case and O(n log_sigma(m) / m) on
// average over random texts.
//
// Follows Crochemore, Czumaj, Gasieniec, Jarominek, Lecroq, Plandowski and
// Rytter, "Speeding up two string-matching algorithms" (Algorithmica 12,
// 1994), and Navarro and Raffinot, "Flexible Pattern Matching in Strings"
// (2002), section 2.4.2. Deliberate deviation: after an occurrence the window
// moves by exactly one position, not by the longest proper prefix seen on the
// way, as every routine of the catalogue does after a hit.

#include "algorithms/backward_dawg.h"

#include <algorithm>
#include <string>

#include "algorithms/exact_hits.h"
#include "automata/dawg.h"

namespace mb {

namespace {

// The search both entries share. Walker gives the automaton's start state
// (Start), follows an edge (Next: false when there is none), tells final
// states (Final) and whether the start state lacks an edge for a character
// (NoEdgeFromStart).
//
// Arrangement: a window whose last character has no edge from the start state
// moves by m at once; such windows are passed over in a loop of their own,
// whose steps do not wait for one another's loads. Inside a window a final
// state only chooses the shift (without a branch), so the branches per
// character are the missing edge and the window's end.
template <class Walker>
int32_t BackwardDawgScan(std::string_view text, std::string_view pattern, const Walker& walker,
                         TPositionList* list) {
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t m = static_cast<int64_t>(pattern.size());
  THitWriter hits(list);
  const int64_t limit = n - m;  // the last window start
  const unsigned char* const windowEnds = t + m - 1;
  int64_t pos = 0;  // the window is t[pos .. pos + m)
  for (;;) {
    while (pos <= limit && walker.NoEdgeFromStart(windowEnds[pos])) pos += m;
    if (pos > limit) break;
    const unsigned char* const window = t + pos;
    // The next windows' positions hang on this one's reads, so their text
    // would arrive one cache miss at a time: ask for it three windows ahead.
    __builtin_prefetch(t + std::min(pos + 4 * m, limit));
    auto state = walker.Start();
    int64_t j = m;
    int64_t shift = m;
    while (walker.Next(state, window[j - 1])) {
      --j;
      const bool final = walker.Final(state);  // window[j .. m) is a prefix of the pattern
      if (j == 0) {
        // All m characters read: the window equals the pattern.
        if (final) {
          hits.Add(pos + 1);
          shift = 1;
        }
        break;
      }
      shift = Select(final, j, shift);
    }
    pos += shift;
  }
  return hits.Finish();
}

// Entry 8's steps: node objects and their references.
struct TNodeWalker {
  const TNode* Root;
  const TNode* Start() const { return Root; }
  bool NoEdgeFromStart(unsigned char c) const { return Root->GetTransition(c) == nullptr; }
  bool Next(const TNode*& state, unsigned char c) const {
    const TNode* const next = state->GetTransition(c);
    if (next == nullptr) return false;
    state = next;
    return true;
  }
  bool Final(const TNode* state) const { return state->Terminal; }
};

// Entry 9's steps: a state is its row offset in the flat edge rows, whose
// final flag follows the 256 edges.
struct TRowWalker {
  const int32_t* Edges;
  int64_t Start() const { return 0; }
  bool NoEdgeFromStart(unsigned char c) const { return Edges[c] < 0; }
  bool Next(int64_t& state, unsigned char c) const {
    const int64_t next = Edges[state + c];
    if (next < 0) return false;
    state = next;
    return true;
  }
  bool Final(int64_t state) const { return Edges[state + 256] != 0; }
};

}  // namespace

int32_t BDMObjectSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::string reversed(pattern.rbegin(), pattern.rend());
  TDawg dawg;
  dawg.Build(reversed);
  return BackwardDawgScan(text, pattern, TNodeWalker{dawg.Root.get()}, list);
}

int32_t BDMSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::string reversed(pattern.rbegin(), pattern.rend());
  TDawgScanTable table;
  BuildDawgScanTable(reversed, table);
  return BackwardDawgScan(text, pattern, TRowWalker{table.Edges.get()}, list);
}

}  // namespace mb
