// Backward DAWG matching: each window of m text characters is read from its
// right end leftwards in the suffix automaton of the reversed pattern. The
// characters read spell a factor of the pattern as long as the automaton has
// edges for them; a final state means they form a prefix of the pattern, and
// the longest such prefix gives the shift. Entry 8 walks TDawg's node objects,
// entry 9 flat arrays of the same automaton (TDawgScanTable: rows over the
// pattern's own characters, edges holding row offsets); both visit the same
// windows and shift them alike (entry 9 may read a few characters past a
// missing edge on small alphabets, without using them).
//
// Cost: preprocessing O(256 m) time and space for entry 8 (at most 2m states
// with a row of 256 edges each), O(m sigma_p + 256) for entry 9 (sigma_p the
// pattern's distinct characters); search O(mn) in the worst case and
// O(n log_sigma(m) / m) on average over random texts.
//
// Follows Crochemore, Czumaj, Gasieniec, Jarominek, Lecroq, Plandowski and
// Rytter, "Speeding up two string-matching algorithms" (Algorithmica 12,
// 1994), and Navarro and Raffinot, "Flexible Pattern Matching in Strings"
// (2002), section 2.4.2. Deliberate deviation: after an occurrence the window
// moves by exactly one position, not by the longest proper prefix seen on the
// way, as every routine of the catalogue does after a hit.

#include "algorithms/backward_dawg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "algorithms/exact_hits.h"
#include "automata/dawg.h"

namespace mb {

namespace {

// The search both entries share. Walker gives the state after the first step
// from the start state (First: false when the start state has no edge for the
// character), follows an edge (Next: false when there is none) and tells final
// states (Final).
//
// Arrangement: with kSkipLoop, windows whose last character has no edge from
// the start state (they move by m at once) are passed over in a loop of their
// own, whose steps do not wait for one another's loads. With kBranchlessShift
// a final state inside a window only chooses the shift, without a branch: that
// pays where final states come often and at random (small alphabets), but it
// makes the next window's position wait for this window's loads. With a branch
// the processor goes on to the next windows while this one's loads are still
// under way, which pays where final states are rare. kHead > 0 (kHead <= m,
// walkers with a dead state only) reads a window's first kHead characters
// without a branch between them, stepping on through the dead state once an
// edge is missing; that saves the mispredicted end of short walks where they
// end at random. kPrefetch asks for the text three windows ahead.
template <bool kSkipLoop, bool kBranchlessShift, int kHead, bool kPrefetch, class Walker>
int32_t BackwardDawgWindows(std::string_view text, std::string_view pattern, const Walker& steps,
                            TPositionList* list) {
  const Walker walker = steps;  // a copy the hit writer's stores cannot alias
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t m = static_cast<int64_t>(pattern.size());
  THitWriter hits(list);
  const int64_t limit = n - m;  // the last window start
  const unsigned char* const windowEnds = t + m - 1;
  int64_t pos = 0;  // the window is t[pos .. pos + m)
  for (;;) {
    if constexpr (kSkipLoop) {
      while (pos <= limit && walker.NoEdgeFromStart(windowEnds[pos])) pos += m;
    }
    if (pos > limit) break;
    const unsigned char* const window = t + pos;
    // The next windows' positions hang on this one's reads, so their text
    // would arrive one cache miss at a time: ask for it three windows ahead.
    if constexpr (kPrefetch) __builtin_prefetch(t + std::min(pos + 4 * m, limit));
    typename Walker::TState state;
    int64_t shift = m;
    int64_t j = m - 1;
    bool alive;
    if constexpr (kHead > 0) {
      state = walker.StepFromStart(window[m - 1]);
      for (int i = 1; i < kHead; ++i) {
        shift = Select(walker.Final(state), j, shift);  // j > 0 here
        state = walker.Step(state, window[j - 1]);
        --j;
      }
      alive = !walker.Dead(state);
    } else {
      alive = walker.First(state, window[m - 1]);
    }
    if (alive) {
      for (;;) {
        const bool final = walker.Final(state);  // window[j .. m) is a prefix of the pattern
        if (j == 0) {
          // All m characters read: the window equals the pattern.
          if (final) {
            hits.Add(pos + 1);
            shift = 1;
          }
          break;
        }
        if constexpr (kBranchlessShift) {
          shift = Select(final, j, shift);
        } else if (final) {
          // The empty statement keeps this a branch: the compiler would
          // otherwise turn it into a conditional move.
          shift = j;
          __asm__ volatile("" : "+r"(shift));
        }
        if (!walker.Next(state, window[j - 1])) break;
        --j;
      }
    }
    pos += shift;
  }
  return hits.Finish();
}

template <bool kSkipLoop, bool kBranchlessShift, bool kPrefetch, class Walker>
int32_t BackwardDawgHeads(std::string_view text, std::string_view pattern, const Walker& walker,
                          int64_t head, TPositionList* list) {
  if constexpr (Walker::kHasDeadState) {
    switch (head) {
      case 2:
        return BackwardDawgWindows<kSkipLoop, kBranchlessShift, 2, kPrefetch>(text, pattern, walker,
                                                                              list);
      case 3:
        return BackwardDawgWindows<kSkipLoop, kBranchlessShift, 3, kPrefetch>(text, pattern, walker,
                                                                              list);
      case 4:
        return BackwardDawgWindows<kSkipLoop, kBranchlessShift, 4, kPrefetch>(text, pattern, walker,
                                                                              list);
      default:
        break;
    }
  }
  return BackwardDawgWindows<kSkipLoop, kBranchlessShift, 0, kPrefetch>(text, pattern, walker,
                                                                        list);
}

// Chooses the arrangement from the text's first characters: the skip loop
// where most have no edge from the start state; the branchless shift where the
// pattern's first character (every prefix read ends on it) is frequent, and
// where the skip loop passes over most windows and the pattern is shorter
// than the walker's kBranchlessSkipsBelow (measured: the few windows read
// then gain nothing from the processor running ahead); the branch-free head
// only where the first character is frequent, since elsewhere most windows
// end after one or two characters; the look-ahead fetch for long patterns.
template <class Walker>
int32_t BackwardDawgScan(std::string_view text, std::string_view pattern, const Walker& walker,
                         TPositionList* list) {
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t sample = std::min<std::size_t>(text.size(), 4096);
  const auto first = static_cast<unsigned char>(pattern[0]);
  std::size_t absent = 0;
  std::size_t firsts = 0;
  for (std::size_t k = 0; k < sample; ++k) {
    absent += walker.NoEdgeFromStart(t[k]) ? 1 : 0;
    firsts += t[k] == first ? 1 : 0;
  }
  const auto m = static_cast<int64_t>(pattern.size());
  const bool frequentFirst = firsts * 8 >= sample;
  const bool skip = absent * 4 >= sample * 3;
  const bool branchless = frequentFirst || (skip && m < Walker::kBranchlessSkipsBelow);
  const bool prefetch = m >= 64;
  const int64_t head = frequentFirst ? std::min<int64_t>(m, 4) : 0;
  if (skip) {
    if (branchless) {
      return prefetch ? BackwardDawgHeads<true, true, true>(text, pattern, walker, head, list)
                      : BackwardDawgHeads<true, true, false>(text, pattern, walker, head, list);
    }
    return prefetch ? BackwardDawgHeads<true, false, true>(text, pattern, walker, head, list)
                    : BackwardDawgHeads<true, false, false>(text, pattern, walker, head, list);
  }
  if (branchless) {
    return prefetch ? BackwardDawgHeads<false, true, true>(text, pattern, walker, head, list)
                    : BackwardDawgHeads<false, true, false>(text, pattern, walker, head, list);
  }
  return prefetch ? BackwardDawgHeads<false, false, true>(text, pattern, walker, head, list)
                  : BackwardDawgHeads<false, false, false>(text, pattern, walker, head, list);
}

// Entry 8's steps: node objects and their references.
struct TNodeWalker {
  using TState = const TNode*;
  static constexpr bool kHasDeadState = false;
  static constexpr int64_t kBranchlessSkipsBelow = 16;
  const TNode* Root;
  bool NoEdgeFromStart(unsigned char c) const { return Root->GetTransition(c) == nullptr; }
  bool First(TState& state, unsigned char c) const {
    state = Root->GetTransition(c);
    return state != nullptr;
  }
  bool Next(TState& state, unsigned char c) const {
    const TNode* const next = state->GetTransition(c);
    if (next == nullptr) return false;
    state = next;
    return true;
  }
  bool Final(TState state) const { return state->Terminal; }
  // Never called: there is no dead state.
  TState StepFromStart(unsigned char) const { return Root; }
  TState Step(TState state, unsigned char) const { return state; }
  bool Dead(TState) const { return false; }
};

// Entry 9's steps: a state is its row offset in the flat edge rows, a
// character its column; the final states' rows come last, and a missing edge
// leads to the dead row at a negative offset. The first step reads the start
// state's edges by character code, so a window's first load does not wait for
// a column.
struct TRowWalker {
  using TState = int64_t;
  static constexpr bool kHasDeadState = true;
  static constexpr int64_t kBranchlessSkipsBelow = INT64_MAX;
  const int32_t* Edges;
  const int32_t* Column;
  const int32_t* FromStart;
  int64_t FinalFrom;
  bool NoEdgeFromStart(unsigned char c) const { return FromStart[c] < 0; }
  bool First(TState& state, unsigned char c) const {
    state = FromStart[c];
    return state >= 0;
  }
  bool Next(TState& state, unsigned char c) const {
    const int64_t next = Edges[state + Column[c]];
    if (next < 0) return false;
    state = next;
    return true;
  }
  bool Final(TState state) const { return state >= FinalFrom; }
  TState StepFromStart(unsigned char c) const { return FromStart[c]; }
  TState Step(TState state, unsigned char c) const { return Edges[state + Column[c]]; }
  bool Dead(TState state) const { return state < 0; }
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
  std::array<int32_t, 256> fromStart;
  for (std::size_t c = 0; c < 256; ++c) fromStart[c] = table.Edges[table.Start + table.Column[c]];
  const TRowWalker walker{table.Edges, table.Column.data(), fromStart.data(), table.FinalFrom};
  return BackwardDawgScan(text, pattern, walker, list);
}

}  // namespace mb
