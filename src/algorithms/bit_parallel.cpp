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

#include <algorithm>

#include "algorithms/exact_hits.h"
#include "algorithms/short_head.h"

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

namespace {

// Records the occurrences ending in the block of 64 characters from text
// position i (0-based) whose bits are set in found, the block's first
// character in the top bit. An occurrence ending at i starts at i - m + 2
// (1-based).
void AddEnds(THitWriter& hits, uint64_t found, std::size_t i, std::size_t m) {
  while (found != 0) {
    const auto k = static_cast<std::size_t>(__builtin_clzll(found));
    hits.Add(static_cast<std::ptrdiff_t>(i + k + 2 - m));
    found ^= (uint64_t{1} << 63) >> k;
  }
}

// The forward scan of Shift-Or and Shift-And: d = step(d, c) for every text
// character c, an occurrence ending wherever ends(d) holds. pair(d, c1, c2)
// gives step(step(d, c1), c2) with the two masks combined first, so the
// state's own chain of operations is spent once per two characters. The text
// is read in blocks of 64 characters whose end tests are gathered into one
// word (the block's first character in the top bit) before any of them is
// acted on, so the scan runs without a branch per occurrence.
template <class Step, class Pair, class Ends>
int32_t ForwardScan(std::string_view text, std::size_t m, uint32_t d, Step step, Pair pair,
                    Ends ends, TPositionList* list) {
  const TByte* t = Bytes(text);
  const std::size_t n = text.size();
  THitWriter hits(list);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    uint64_t even = 0;
    uint64_t odd = 0;
#pragma GCC unroll 32
    for (std::size_t k = 0; k < 64; k += 2) {
      const TByte c1 = t[i + k];
      const TByte c2 = t[i + k + 1];
      even |= static_cast<uint64_t>(ends(step(d, c1))) << (63 - k);
      d = pair(d, c1, c2);
      odd |= static_cast<uint64_t>(ends(d)) << (62 - k);
    }
    AddEnds(hits, even | odd, i, m);
  }
  for (; i < n; ++i) {
    d = step(d, t[i]);
    if (ends(d)) hits.Add(static_cast<std::ptrdiff_t>(i + 2 - m));
  }
  return hits.Finish();
}

// Shift-Or (kComplemented) or Shift-And, four characters per step, for m <=
// 29. Only bits 0 .. m - 1 of the state take part in the search, and no bit
// moves downwards, so the bits from m upwards are free: the scan's own copies
// of the masks let them through unchanged (cleared for Shift-Or, set for
// Shift-And), and they then carry the end tests of the step's first three
// characters up to bits m .. m + 2 beside the fourth one's at bit m - 1. The
// copies are kept ready shifted for the four places in a step (with the ones
// a Shift-And shift brings in), so the four masks combine with three or/and,
// the state's own chain is one shift and one or/and per four characters, and
// the four end tests leave it as one nibble. The blocks of 64 characters
// gather the nibbles as ForwardScan does.
template <bool kComplemented>
int32_t FourStepScan(std::string_view text, std::size_t m, const uint32_t* original,
                     TPositionList* list) {
  const uint32_t high = ~uint32_t{0} << m;
  // placed[p][c]: the mask of c for the p-th character of a step (p = 0 .. 3).
  std::array<std::array<uint32_t, 256>, 4> placed;
  for (std::size_t c = 0; c < 256; ++c) {
    const uint32_t mask = kComplemented ? original[c] & ~high : original[c] | high;
    for (uint32_t p = 0; p < 4; ++p) {
      const uint32_t in = kComplemented ? 0u : (1u << (3 - p)) - 1u;
      placed[p][c] = (mask << (3 - p)) | in;
    }
  }
  const TByte* t = Bytes(text);
  const std::size_t n = text.size();
  const auto shift = static_cast<uint32_t>(m - 1);
  THitWriter hits(list);
  uint32_t d = kComplemented ? ~uint32_t{0} : 0;
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    uint64_t tests = 0;
#pragma GCC unroll 16
    for (std::size_t k = 0; k < 64; k += 4) {
      const TByte* const q = t + i + k;
      if constexpr (kComplemented) {
        d = (d << 4) | placed[0][q[0]] | placed[1][q[1]] | placed[2][q[2]] | placed[3][q[3]];
      } else {
        d = ((d << 4) | 15u) & placed[0][q[0]] & placed[1][q[1]] & placed[2][q[2]] &
            placed[3][q[3]];
      }
      tests |= static_cast<uint64_t>((d >> shift) & 15u) << (60 - k);
    }
    // An end is a 0 bit for Shift-Or, a 1 bit for Shift-And.
    AddEnds(hits, kComplemented ? ~tests : tests, i, m);
  }
  for (; i < n; ++i) {
    const uint32_t c = placed[3][t[i]];
    d = kComplemented ? (d << 1) | c : ((d << 1) | 1u) & c;
    if (((d >> shift) & 1u) == (kComplemented ? 0u : 1u))
      hits.Add(static_cast<std::ptrdiff_t>(i + 2 - m));
  }
  return hits.Finish();
}

}  // namespace

int32_t ShiftOrSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::size_t m = pattern.size();
  if (m > 32) return -1;
  const TShiftOrMasks table = ShiftOrTable(pattern);
  const uint32_t lim = table.Lim;
  const uint32_t* masks = table.Masks.data();
  if (m <= 29) return FourStepScan<true>(text, m, masks, list);
  return ForwardScan(
      text, m, ~uint32_t{0}, [masks](uint32_t d, TByte c) { return (d << 1) | masks[c]; },
      [masks](uint32_t d, TByte c1, TByte c2) { return (d << 2) | (masks[c1] << 1) | masks[c2]; },
      [lim](uint32_t d) { return d < lim; }, list);
}

int32_t ShiftAndSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::size_t m = pattern.size();
  if (m > 32) return -1;
  const TMasks32 masks = ShiftAndTable(pattern);
  const uint32_t h = uint32_t{1} << (m - 1);
  const uint32_t* table = masks.data();
  if (m <= 29) return FourStepScan<false>(text, m, table, list);
  return ForwardScan(
      text, m, 0, [table](uint32_t d, TByte c) { return ((d << 1) | 1u) & table[c]; },
      [table](uint32_t d, TByte c1, TByte c2) {
        return ((d << 2) | 3u) & (((table[c1] << 1) | 1u) & table[c2]);
      },
      [h](uint32_t d) { return (d & h) != 0; }, list);
}

namespace {

// The BNDM scan over windows text[pos .. pos + m) (0-based pos). start holds
// the m lowest bits set. kStepOneAfterHit moves the window by one position
// after an occurrence instead of to the last recognised prefix.
//
// Arrangement: with kSkipLoop, windows whose last character occurs nowhere in
// the pattern (D is 0 after one step, the window moves by m) are passed over
// in a loop of their own whose steps do not wait for one another's loads; that
// pays where most text characters are absent from the pattern. A window's
// first kHead characters (kHead <= m) are read without a branch between them
// (reads after D has become 0 are wasted). With kBranchlessPrefix the prefix
// test only chooses the shift, so most windows cost no mispredicted branch
// where prefixes come often and at random; without, it is a branch, which
// lets the processor go on to the next windows while this one's loads are
// under way where prefixes are rare.
//
// Each arrangement stays a function of its own (not inlined into the
// chooser), so that its loops get the registers to themselves.
template <class Word, bool kStepOneAfterHit, bool kSkipLoop, int kHead, bool kBranchlessPrefix>
[[gnu::noinline]] int32_t BNDMWindows(std::string_view text, int64_t m,
                                      const std::array<Word, 256>& masks, Word start,
                                      TPositionList* list) {
  const TByte* t = Bytes(text);
  const auto n = static_cast<int64_t>(text.size());
  const Word h = Word{1} << (m - 1);
  THitWriter hits(list);
  const int64_t limit = n - m;  // the last window start
  const TByte* const windowEnds = t + m - 1;
  int64_t pos = 0;
  for (;;) {
    if constexpr (kSkipLoop) {
      while (pos <= limit && masks[windowEnds[pos]] == 0) pos += m;
    }
    if (pos > limit) break;
    const TByte* const window = t + pos;
    int64_t last = m;
    Word d = start;
    for (int i = 1; i < kHead; ++i) {
      d &= masks[window[m - i]];
      if constexpr (kBranchlessPrefix) {
        last = Select((d & h) != 0, m - i, last);
      } else if ((d & h) != 0) {
        last = m - i;
        __asm__ volatile("" : "+r"(last));
      }
      d = static_cast<Word>(d << 1);
    }
    d &= masks[window[m - kHead]];
    int64_t j = m - kHead;
    for (;;) {
      const bool prefix = (d & h) != 0;  // window characters j + 1 .. m form a pattern prefix
      if (j == 0) {
        if (prefix) {
          hits.Add(pos + 1);
          if constexpr (kStepOneAfterHit) last = 1;
        }
        break;
      }
      if constexpr (kBranchlessPrefix) {
        last = Select(prefix, j, last);
      } else if (prefix) {
        last = j;
        __asm__ volatile("" : "+r"(last));
      }
      d = static_cast<Word>(d << 1);
      if (d == 0) break;
      d &= masks[window[j - 1]];
      --j;
    }
    pos += last;
  }
  return hits.Finish();
}

template <class Word, bool kStepOneAfterHit, bool kSkipLoop, bool kBranchlessPrefix>
int32_t BNDMWindows(std::string_view text, int64_t m, const std::array<Word, 256>& masks,
                    Word start, int64_t head, TPositionList* list) {
  switch (std::min(m, head)) {
    case 1:
      return BNDMWindows<Word, kStepOneAfterHit, kSkipLoop, 1, kBranchlessPrefix>(text, m, masks,
                                                                                  start, list);
    case 2:
      return BNDMWindows<Word, kStepOneAfterHit, kSkipLoop, 2, kBranchlessPrefix>(text, m, masks,
                                                                                  start, list);
    case 3:
      return BNDMWindows<Word, kStepOneAfterHit, kSkipLoop, 3, kBranchlessPrefix>(text, m, masks,
                                                                                  start, list);
    default:
      return BNDMWindows<Word, kStepOneAfterHit, kSkipLoop, 4, kBranchlessPrefix>(text, m, masks,
                                                                                  start, list);
  }
}

// BNDM's automaton as ShortHead sees it: D after each character, dead at 0.
template <class Word>
struct TMaskWalker {
  const std::array<Word, 256>& Masks;
  Word Start;
  Word StepFromStart(TByte c) const { return Start & Masks[c]; }
  Word Step(Word d, TByte c) const { return static_cast<Word>(d << 1) & Masks[c]; }
  static bool Dead(Word d) { return d == 0; }
};

// Chooses the arrangement by the share of the text's first characters that
// occur in the pattern: below a quarter the skip loop and two characters read
// ahead; up to two thirds two characters; above, where windows are read far,
// four. The prefix test stays a branch where the pattern's first character is
// rare in the text (every prefix read ends on it) and the skip loop is not
// taken, so that the next windows start while this one's loads are under way;
// where it is frequent, prefixes come at random and only choose the shift;
// behind the skip loop the branch pays from m 16 on (measured at sigma 256,
// m 16: 8 % more throughput; at m 4 the few windows read gain nothing from
// it). Before all these: where at least one text character in eight
// occurs in the pattern but its first character is rare, and ShortHead finds
// a short head, that head with the prefix test a branch (measured at sigma 64,
// m 16: 2.5 times the throughput of the skip loop there).
template <class Word, bool kStepOneAfterHit>
int32_t BNDMScan(std::string_view text, std::string_view pattern,
                 const std::array<Word, 256>& masks, Word start, TPositionList* list) {
  const auto m = static_cast<int64_t>(pattern.size());
  const auto first = static_cast<TByte>(pattern[0]);
  const TByte* t = Bytes(text);
  const std::size_t sample = std::min<std::size_t>(text.size(), 4096);
  std::size_t present = 0;
  std::size_t firsts = 0;
  for (std::size_t k = 0; k < sample; ++k) {
    present += masks[t[k]] != 0 ? 1 : 0;
    firsts += t[k] == first ? 1 : 0;
  }
  if (present * 8 >= sample && firsts * 8 < sample) {
    const TMaskWalker<Word> walker{masks, start};
    const int64_t h = ShortHead(t, text.size(), pattern.size(), walker);
    if (h > 0)
      return BNDMWindows<Word, kStepOneAfterHit, false, false>(text, m, masks, start, h, list);
  }
  const bool skip = present * 4 < sample;
  const int64_t head = skip || present * 3 < sample * 2 ? 2 : 4;
  if ((skip && m < 16) || (!skip && firsts * 8 >= sample)) {
    return skip ? BNDMWindows<Word, kStepOneAfterHit, true, true>(text, m, masks, start, head, list)
                : BNDMWindows<Word, kStepOneAfterHit, false, true>(text, m, masks, start, head,
                                                                   list);
  }
  return skip
             ? BNDMWindows<Word, kStepOneAfterHit, true, false>(text, m, masks, start, head, list)
             : BNDMWindows<Word, kStepOneAfterHit, false, false>(text, m, masks, start, head, list);
}

}  // namespace

int32_t BNDMSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const auto m = static_cast<int64_t>(pattern.size());
  if (m > 62) return -1;
  if (m <= 32) {
    const TMasks32 masks = BNDMTable(pattern);
    return BNDMScan<uint32_t, false>(text, pattern, masks, ~uint32_t{0} >> (32 - m), list);
  }
  const TMasks64 masks = BNDMTable64(pattern);
  const uint64_t low63 = ~uint64_t{0} >> 1;
  return BNDMScan<uint64_t, true>(text, pattern, masks, low63 >> (63 - m), list);
}

}  // namespace mb
