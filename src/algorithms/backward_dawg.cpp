// Backward DAWG matching: each window of m text characters is read from its
// right end leftwards in the suffix automaton of the reversed pattern. The
// characters read spell a factor of the pattern as long as the automaton has
// edges for them; a final state means they form a prefix of the pattern, and
// the longest such prefix gives the shift. Entry 8 walks TDawg's node objects,
// entry 9 the flat arrays of TDawgRecord; both do exactly the same steps.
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

#include <string>

#include "algorithms/exact_hits.h"
#include "automata/dawg.h"

namespace mb {

namespace {

// The search both entries share. Walker gives the automaton's start state
// (Start), follows an edge (Next: false when there is none) and tells final
// states (Final).
template <class Walker>
int32_t BackwardDawgScan(std::string_view text, std::string_view pattern, const Walker& walker,
                         TPositionList* list) {
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t m = static_cast<int64_t>(pattern.size());
  int32_t first = 0;
  int64_t pos = 0;  // the window is t[pos .. pos + m)
  while (pos <= n - m) {
    const unsigned char* const window = t + pos;
    auto state = walker.Start();
    int64_t j = m;
    int64_t shift = m;
    while (j > 0) {
      if (!walker.Next(state, window[j - 1])) break;
      --j;
      if (walker.Final(state)) {
        if (j > 0) {
          shift = j;  // window[j .. m) is a prefix of the pattern
        } else {
          Report(pos + 1, first, list);
          shift = 1;
        }
      }
    }
    pos += shift;
  }
  return first;
}

// Entry 8's steps: node objects and their references.
struct TNodeWalker {
  const TNode* Root;
  const TNode* Start() const { return Root; }
  bool Next(const TNode*& state, unsigned char c) const {
    const TNode* const next = state->GetTransition(c);
    if (next == nullptr) return false;
    state = next;
    return true;
  }
  bool Final(const TNode* state) const { return state->Terminal; }
};

// Entry 9's steps: rows of 256 edges (-1 for none) and a flag per state.
struct TRecordWalker {
  const int32_t* Edges;
  const uint8_t* FinalFlags;
  int64_t Initial;
  int64_t Start() const { return Initial; }
  bool Next(int64_t& state, unsigned char c) const {
    const int64_t next = Edges[state * 256 + c];
    if (next < 0) return false;
    state = next;
    return true;
  }
  bool Final(int64_t state) const { return FinalFlags[state] != 0; }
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
  TDawgRecord record;
  BuildDawgRecord(reversed, record);
  const TRecordWalker walker{record.Transitions.data()->data(), record.TerminalFlags.data(),
                             record.InitialState};
  return BackwardDawgScan(text, pattern, walker, list);
}

}  // namespace mb
