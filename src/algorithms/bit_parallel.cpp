// Bit-parallel exact search.
//
// Shift-Or and Shift-And keep the states of the pattern's nondeterministic
// automaton in one 32-bit word (bit i-1: the last i text characters equal the
// first i pattern characters) and update it with one shift, one table lookup
// and one OR/AND per text character. Shift-Or stores the complemented states,
// which saves the OR with 1, and detects an occurrence by comparing with a
// limit word instead of testing a bit. BNDM runs the automaton of the reversed
// pattern's factors backwards over each window of m characters: it stops as
// soon as the read characters are no factor of the pattern and shifts the
// window to the last place where they formed a pattern prefix.
//
// Cost: preprocessing O(m + 256) for the mask table (1 KiB, 2 KiB for 64-bit
// BNDM, on the stack); search O(n) for Shift-Or and Shift-And, O(nm) worst
// case and O(n log m / m) on average for BNDM; no further space.
//
// Follows R. Baeza-Yates and G. Gonnet, "A new approach to text searching",
// CACM 35(10), 1992 (Shift-Or), S. Wu and U. Manber, "Fast text searching
// allowing errors", CACM 35(10), 1992 (Shift-And), and G. Navarro and
// M. Raffinot, "Fast and flexible string matching by combining bit-parallelism
// and suffix automata", ACM JEA 5, 2000 (BNDM), as presented in their book
// "Flexible Pattern Matching in Strings", 2002.
//
// Deliberate deviations: the forward routines only work with one 32-bit word
// and refuse m > 32; BNDM uses a 32-bit word up to m = 32 and a 64-bit word up
// to m = 62 and refuses longer patterns. The 32-bit BNDM keeps the textbook
// shift after an occurrence; the 64-bit BNDM moves the window by exactly one
// position after an occurrence.

#include "algorithms/bit_parallel.h"

namespace mb {

TShiftOrMasks ShiftOrTable(std::string_view pattern) {
  TShiftOrMasks table;
  table.Masks.fill(~uint32_t{0});
  uint32_t lim = 0;
  uint32_t b = 1;
  for (const char ch : pattern) {
    table.Masks[static_cast<unsigned char>(ch)] &= ~b;
    lim |= b;
    b <<= 1;
  }
  table.Lim = ~(lim >> 1);
  return table;
}

TMasks32 ShiftAndTable(std::string_view pattern) {
  TMasks32 masks;
  masks.fill(0);
  uint32_t b = 1;
  for (const char ch : pattern) {
    masks[static_cast<unsigned char>(ch)] |= b;
    b <<= 1;
  }
  return masks;
}

namespace {

template <class Word>
std::array<Word, 256> ReversedMasks(std::string_view pattern) {
  std::array<Word, 256> masks;
  masks.fill(0);
  Word b = 1;
  for (std::size_t i = pattern.size(); i > 0; --i) {
    masks[static_cast<unsigned char>(pattern[i - 1])] |= b;
    b = static_cast<Word>(b << 1);
  }
  return masks;
}

}  // namespace

TMasks32 BNDMTable(std::string_view pattern) {
  return ReversedMasks<uint32_t>(pattern);
}

TMasks64 BNDMTable64(std::string_view pattern) {
  return ReversedMasks<uint64_t>(pattern);
}

int32_t ShiftOrSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::size_t m = pattern.size();
  if (m > 32) return -1;
  const TShiftOrMasks table = ShiftOrTable(pattern);
  const uint32_t lim = table.Lim;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  uint32_t d = ~uint32_t{0};
  int32_t first = 0;
  for (std::size_t i = 0; i < n; ++i) {
    d = (d << 1) | table.Masks[t[i]];
    if (d < lim) {
      // The occurrence ends at i (0-based), so it starts at i - m + 2 (1-based).
      const auto s = static_cast<int32_t>(i + 2 - m);
      if (list != nullptr) list->push_back(s);
      if (first == 0) first = s;
    }
  }
  return first;
}

int32_t ShiftAndSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::size_t m = pattern.size();
  if (m > 32) return -1;
  const TMasks32 masks = ShiftAndTable(pattern);
  const uint32_t h = uint32_t{1} << (m - 1);
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  uint32_t d = 0;
  int32_t first = 0;
  for (std::size_t i = 0; i < n; ++i) {
    d = ((d << 1) | 1u) & masks[t[i]];
    if ((d & h) != 0) {
      const auto s = static_cast<int32_t>(i + 2 - m);
      if (list != nullptr) list->push_back(s);
      if (first == 0) first = s;
    }
  }
  return first;
}

namespace {

// The BNDM scan over windows text[pos .. pos + m) (0-based pos). start holds
// the m lowest bits set. kStepOneAfterHit moves the window by one position
// after an occurrence instead of to the last recognised prefix.
template <class Word, bool kStepOneAfterHit>
int32_t BNDMScan(std::string_view text, int64_t m, const std::array<Word, 256>& masks, Word start,
                 TPositionList* list) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  const Word h = Word{1} << (m - 1);
  int32_t first = 0;
  int64_t pos = 0;
  while (pos <= n - m) {
    int64_t j = m;
    int64_t last = m;
    Word d = start;
    while (d != 0 && j > 0) {
      d &= masks[t[pos + j - 1]];
      --j;
      if ((d & h) != 0) {
        // Window characters j + 1 .. m (1-based) form a pattern prefix.
        if (j > 0) {
          last = j;
        } else {
          const auto s = static_cast<int32_t>(pos + 1);
          if (list != nullptr) list->push_back(s);
          if (first == 0) first = s;
          if constexpr (kStepOneAfterHit) last = 1;
        }
      }
      d = static_cast<Word>(d << 1);
    }
    pos += last;
  }
  return first;
}

}  // namespace

int32_t BNDMSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const auto m = static_cast<int64_t>(pattern.size());
  if (m > 62) return -1;
  if (m <= 32) {
    const TMasks32 masks = BNDMTable(pattern);
    return BNDMScan<uint32_t, false>(text, m, masks, ~uint32_t{0} >> (32 - m), list);
  }
  const TMasks64 masks = BNDMTable64(pattern);
  const uint64_t low63 = ~uint64_t{0} >> 1;
  return BNDMScan<uint64_t, true>(text, m, masks, low63 >> (63 - m), list);
}

}  // namespace mb
