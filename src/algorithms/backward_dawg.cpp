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

#include "automata/dawg.h"

namespace mb {

int32_t BDMObjectSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::string reversed(pattern.rbegin(), pattern.rend());
  TDawg dawg;
  dawg.Build(reversed);

  const TNode* const root = dawg.Root.get();
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t m = static_cast<int64_t>(pattern.size());
  int32_t first = 0;
  int64_t pos = 0;  // the window is t[pos .. pos + m)
  while (pos <= n - m) {
    const unsigned char* const window = t + pos;
    const TNode* state = root;
    int64_t j = m;
    int64_t shift = m;
    while (j > 0) {
      const TNode* const next = state->GetTransition(window[j - 1]);
      if (next == nullptr) break;
      state = next;
      --j;
      if (state->Terminal) {
        if (j > 0) {
          shift = j;  // window[j .. m) is a prefix of the pattern
        } else {
          const auto hit = static_cast<int32_t>(pos + 1);
          if (list != nullptr) list->push_back(hit);
          if (first == 0) first = hit;
          shift = 1;
        }
      }
    }
    pos += shift;
  }
  return first;
}

int32_t BDMSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::string reversed(pattern.rbegin(), pattern.rend());
  TDawgRecord record;
  BuildDawgRecord(reversed, record);

  const int32_t* const edges = record.Transitions.data()->data();
  const uint8_t* const final_flags = record.TerminalFlags.data();
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t m = static_cast<int64_t>(pattern.size());
  int32_t first = 0;
  int64_t pos = 0;  // the window is t[pos .. pos + m)
  while (pos <= n - m) {
    const unsigned char* const window = t + pos;
    int64_t state = record.InitialState;
    int64_t j = m;
    int64_t shift = m;
    while (j > 0) {
      const int64_t next = edges[state * 256 + window[j - 1]];
      if (next < 0) break;
      state = next;
      --j;
      if (final_flags[state] != 0) {
        if (j > 0) {
          shift = j;  // window[j .. m) is a prefix of the pattern
        } else {
          const auto hit = static_cast<int32_t>(pos + 1);
          if (list != nullptr) list->push_back(hit);
          if (first == 0) first = hit;
          shift = 1;
        }
      }
    }
    pos += shift;
  }
  return first;
}

}  // namespace mb
