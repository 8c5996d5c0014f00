// Backward DAWG matching: each window of m text characters is read from its
// right end leftwards in the suffix automaton of the reversed pattern. The
// characters read spell a factor of the pattern as long as the automaton has
// edges for them; a final state means they form a prefix of the pattern, and
// the longest such prefix gives the shift. Entry 8 walks TDawg's node objects,
// entry 9 flat arrays of the same automaton (TDawgScanTable: rows over the
// pattern's own characters, edges holding row offsets, or row addresses for
// small tables); both visit the same windows and shift them alike (entry 9 may
// read a few characters past a missing edge on small alphabets, without using
// them).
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
#include "algorithms/short_head.h"
#include "automata/dawg.h"

namespace mb {

namespace {

// The search both entries share. Walker gives the state after the first step
// from the start state (First: false when the start state has no edge for the
// character; NoEdgeFromStart tells that alone), follows an edge (Next: false
// when there is none) and tells final states (Final).
//
// Arrangement: with kBranchlessShift a final state inside a window only
// chooses the shift, without a branch: that pays where final states come
// often and at random (small alphabets), but it makes the next window's
// position wait for this window's loads. With a branch the processor goes on
// to the next windows while this one's loads are still under way, which pays
// where final states are rare. With kSkipLoop, windows whose last character
// has no edge from the start state (they move by m at once) are passed over
// in a loop of their own, whose steps do not wait for one another's loads;
// that pays only where nearly all windows are such, since its exit is one
// more unpredictable branch per window read. kHead > 0 (kHead <= m, walkers
// with a dead state only) reads a window's first kHead characters without a
// branch between them, stepping on through the dead state once an edge is
// missing; that saves the mispredicted end of short walks where they end at
// random. kPrefetch asks for the text three windows ahead.
//
// Each arrangement stays a function of its own (not inlined into the
// chooser), so that its loops get the registers to themselves.
template <bool kSkipLoop, bool kBranchlessShift, int kHead, bool kPrefetch, class Walker>
[[gnu::noinline]] int32_t BackwardDawgWindows(std::string_view text, std::string_view pattern,
                                              const Walker& steps, TPositionList* list) {
  const Walker walker = steps;  // a copy the hit writer's stores cannot alias
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t m = static_cast<int64_t>(pattern.size());
  THitWriter hits(list);
  const int64_t limit = n - m;  // the last window start
  // The address of the first window's last character, as an integer, since a
  // skip step may leave the text by up to m; and of the last window's.
  const auto windowEnds = reinterpret_cast<std::uintptr_t>(t + m - 1);
  const auto lastEnd = reinterpret_cast<std::uintptr_t>(t + n - 1);
  int64_t pos = 0;  // the window is t[pos .. pos + m)
  for (;;) {
    if constexpr (kSkipLoop) {
      // Walks the address of the window's last character.
      std::uintptr_t e = windowEnds + static_cast<std::uintptr_t>(pos);
      while (e <= lastEnd && walker.NoEdgeFromStart(*reinterpret_cast<const unsigned char*>(e)))
        e += static_cast<std::uintptr_t>(m);
      pos = static_cast<int64_t>(e - windowEnds);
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
        // j > 0 here
        if constexpr (kBranchlessShift) {
          shift = Select(walker.Final(state), j, shift);
        } else if (walker.Final(state)) {
          shift = j;
          __asm__ volatile("" : "+r"(shift));
        }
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

// Chooses the arrangement from the text's first characters and the pattern:
// the skip loop where at least 7 in 8 have no edge from the start state,
// with the branchless shift for patterns shorter than 16 (measured: the few
// short windows read there gain nothing from the processor running ahead),
// otherwise with a head of two where ShortHead finds that short enough;
// the branchless shift, with the branch-free head where the walker has a dead
// state, where the pattern's first character (every prefix read ends on it)
// makes at least one in eight; otherwise the shift a branch, after the short
// head ShortHead finds where the walker has a dead state (measured at sigma
// 20, m 256: 1.9 times the throughput of the walk that ends on a branch at
// every step); the look-ahead fetch for long patterns with the branchless
// shift only, where each window's position waits for the previous window's
// loads (with the shift a branch, the processor runs ahead by itself, and
// the fetch cost 5 to 20 % at sigma 20 to 256, m 64 and 256).
template <class Walker>
int32_t BackwardDawgScan(std::string_view text, std::string_view pattern, const Walker& walker,
                         TPositionList* list) {
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t sample = std::min<std::size_t>(text.size(), 4096);
  std::size_t absent = 0;
  std::size_t firsts = 0;
  const auto first = static_cast<unsigned char>(pattern[0]);
  for (std::size_t k = 0; k < sample; ++k) {
    absent += walker.NoEdgeFromStart(t[k]) ? 1 : 0;
    firsts += t[k] == first ? 1 : 0;
  }
  const auto m = static_cast<int64_t>(pattern.size());
  const bool prefetch = m >= 64;
  if (absent * 8 >= sample * 7) {
    if (m < 16) return BackwardDawgWindows<true, true, 0, false>(text, pattern, walker, list);
    if constexpr (Walker::kHasDeadState) {
      if (ShortHead(t, text.size(), pattern.size(), walker) == 2)
        return BackwardDawgWindows<true, false, 2, false>(text, pattern, walker, list);
    }
    return BackwardDawgWindows<true, false, 0, false>(text, pattern, walker, list);
  }
  if (firsts * 8 < sample) {
    if constexpr (Walker::kHasDeadState) {
      switch (ShortHead(t, text.size(), pattern.size(), walker)) {
        case 2:
          return BackwardDawgWindows<false, false, 2, false>(text, pattern, walker, list);
        case 3:
          return BackwardDawgWindows<false, false, 3, false>(text, pattern, walker, list);
        case 4:
          return BackwardDawgWindows<false, false, 4, false>(text, pattern, walker, list);
        default:
          break;
      }
    }
    return BackwardDawgWindows<false, false, 0, false>(text, pattern, walker, list);
  }
  if constexpr (Walker::kHasDeadState) {
    if (m >= 4) {
      return prefetch ? BackwardDawgWindows<false, true, 4, true>(text, pattern, walker, list)
                      : BackwardDawgWindows<false, true, 4, false>(text, pattern, walker, list);
    }
    if (m == 3) return BackwardDawgWindows<false, true, 3, false>(text, pattern, walker, list);
    if (m == 2) return BackwardDawgWindows<false, true, 2, false>(text, pattern, walker, list);
  }
  return prefetch ? BackwardDawgWindows<false, true, 0, true>(text, pattern, walker, list)
                  : BackwardDawgWindows<false, true, 0, false>(text, pattern, walker, list);
}

// Entry 8's steps: node objects and their references.
struct TNodeWalker {
  using TState = const TNode*;
  static constexpr bool kHasDeadState = false;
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

// Entry 9's steps on row offsets: a state is its row offset in the flat edge
// rows, a character its column; the final states' rows come last, and a
// missing edge leads to the dead row at a negative offset. The first step
// reads the start state's edges by character code, so a window's first load
// does not wait for a column.
struct TOffsetWalker {
  using TState = int64_t;
  static constexpr bool kHasDeadState = true;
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

// Entry 9's steps on row addresses, for small tables: a state is the address
// of its row, whose entries hold the addresses of the target rows, so that a
// step is one load with no addition after it, as on entry 8's nodes; that
// pays where walks are long (small alphabets). Otherwise as TOffsetWalker.
struct TAddressWalker {
  using TState = const std::uintptr_t*;
  static constexpr bool kHasDeadState = true;
  const std::int32_t* Column;
  const std::uintptr_t* FromStart;
  // The start state's edges by character code as row offsets, negative for
  // none: the skip loop's test.
  const std::int32_t* StartOffsets;
  TState DeadRow;
  TState FinalFrom;
  static TState Row(std::uintptr_t entry) { return reinterpret_cast<TState>(entry); }
  bool NoEdgeFromStart(unsigned char c) const { return StartOffsets[c] < 0; }
  bool First(TState& state, unsigned char c) const {
    state = Row(FromStart[c]);
    return state != DeadRow;
  }
  bool Next(TState& state, unsigned char c) const {
    const TState next = Row(state[Column[c]]);
    if (next == DeadRow) return false;
    state = next;
    return true;
  }
  bool Final(TState state) const { return state >= FinalFrom; }
  TState StepFromStart(unsigned char c) const { return Row(FromStart[c]); }
  TState Step(TState state, unsigned char c) const { return Row(state[Column[c]]); }
  bool Dead(TState state) const { return state == DeadRow; }
};

// The largest table (entries with the dead row) that entry 9 walks by row
// addresses: 64 KiB on the stack. Larger ones keep their offsets, since
// doubling their size costs more in filling and in cache than the step gains.
constexpr std::size_t kAddressRowsEntries = 8192;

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
  const auto width = static_cast<std::size_t>(table.Width);
  const std::size_t entries = (static_cast<std::size_t>(table.StateCount) + 1) * width;
  if (entries > kAddressRowsEntries) {
    const TOffsetWalker walker{table.Edges, table.Column.data(), fromStart.data(), table.FinalFrom};
    return BackwardDawgScan(text, pattern, walker, list);
  }
  // The rows again with addresses for offsets, the dead row first as in the
  // table, on the stack.
  std::array<std::uintptr_t, kAddressRowsEntries> rows;
  const auto base = reinterpret_cast<std::uintptr_t>(rows.data() + width);
  const int32_t* const offsets = table.Edges - width;
  for (std::size_t k = 0; k < entries; ++k)
    rows[k] =
        base + static_cast<std::uintptr_t>(static_cast<std::intptr_t>(offsets[k]) *
                                           static_cast<std::intptr_t>(sizeof(std::uintptr_t)));
  std::array<std::uintptr_t, 256> fromStartRows;
  for (std::size_t c = 0; c < 256; ++c)
    fromStartRows[c] =
        base + static_cast<std::uintptr_t>(static_cast<std::intptr_t>(fromStart[c]) *
                                           static_cast<std::intptr_t>(sizeof(std::uintptr_t)));
  const TAddressWalker walker{table.Column.data(), fromStartRows.data(), fromStart.data(),
                              rows.data(),
                              rows.data() + width + static_cast<std::size_t>(table.FinalFrom)};
  return BackwardDawgScan(text, pattern, walker, list);
}

}  // namespace mb
