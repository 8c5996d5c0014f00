// Multiple Shift-And: the bit-parallel simulation of the nondeterministic
// automaton of each pattern (R. Baeza-Yates, G. H. Gonnet, "A new approach to
// text searching", CACM 35(10), 1992), with the automata of all patterns laid
// out one after the other in a single word as in Navarro and Raffinot,
// "Flexible Pattern Matching in Strings" (2002), section 3.2.
//
// Pattern p owns the bits S(p) .. S(p) + L(p) - 1 of the state; bit S(p) + j - 1
// is set when the last j characters read equal the first j of pattern p.
// StartMask re-enters every block's first state at each step, so the bit that
// the shift carries from the end of one block into the start of the next is
// harmless. One table access and three word operations per text character;
// the test against FinalMask keeps the per-pattern loop off the common path.
// The tables take O(256 + total length).

#include "algorithms/multi_shift_and.h"

#include <cstddef>

namespace mb {

void ShiftAndMasks(const TPatternList& patterns, std::array<uint32_t, 256>& table) {
  table.fill(0);
  uint32_t bit = 1;
  for (const std::string& pattern : patterns)
    for (const char c : pattern) {
      table[static_cast<unsigned char>(c)] |= bit;
      bit <<= 1;
    }
}

bool MultipleShiftAndSearch(std::string_view text, const TPatternList& patterns,
                            TMultiHitList* hits) {
  const std::size_t count = patterns.size();
  std::size_t total = 0;
  for (const std::string& pattern : patterns) total += pattern.size();
  if (total > 32) return false;

  std::array<uint32_t, 256> masks;
  ShiftAndMasks(patterns, masks);
  // Built from the last pattern to the first. The shifts run in 64 bits: a
  // single pattern of 32 characters shifts by the whole word width.
  uint64_t startMask = 0;
  uint64_t finalMask = 0;
  for (std::size_t p = count; p-- > 0;) {
    const std::size_t length = patterns[p].size();
    startMask = (startMask << length) | 1;
    finalMask = ((finalMask << 1) | 1) << (length - 1);
  }
  const auto startBits = static_cast<uint32_t>(startMask);
  const auto finalBits = static_cast<uint32_t>(finalMask);
  const uint32_t firstFinal = uint32_t{1} << (patterns[0].size() - 1);

  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  uint32_t state = 0;
  for (int64_t pos = 0; pos < n; ++pos) {
    state = masks[t[pos]] & ((state << 1) | startBits);
    if ((state & finalBits) == 0) continue;
    uint32_t bit = firstFinal;
    for (std::size_t p = 0; p < count; ++p) {
      if ((state & bit) != 0 && hits != nullptr)
        hits->push_back(
            {static_cast<int32_t>(p),
             static_cast<int32_t>(pos + 1 - static_cast<int64_t>(patterns[p].size()) + 1)});
      if (p + 1 < count) bit <<= patterns[p + 1].size();
    }
  }
  return true;
}

}  // namespace mb
