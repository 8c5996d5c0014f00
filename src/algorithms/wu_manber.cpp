// Wu-Manber (S. Wu, U. Manber, "A fast algorithm for multi-pattern
// searching", TR 94-17, University of Arizona, 1994). Every pattern's end is
// aligned with the right end e of a window as long as the shortest pattern,
// so the window covers the last MinLength characters of every pattern. The
// last B characters of the window are hashed (five low bits per character,
// the last character highest, 15 bits in all); the shift table gives for each
// hash the least distance from a pattern's end at which a block of that hash
// occurs within the last MinLength characters, MinLength - B + 1 where none
// does. A shift of 0 marks the hash of some pattern's last block: the
// patterns filed under it are filtered by the first one or two characters of
// their last MinLength characters and verified backwards from their end; the
// window then moves by one.
//
// Layout: the shift table is kept under an index of its own that maps the
// hashes one to one: the hash itself for B = 1 and B = 3, the two low
// five-bit groups a byte apart for B = 2 (one 16-bit load and one AND; 7968
// entries, 1024 used). Its entries are bytes where the
// largest shift fits into one. The heads of the hash lists share that index;
// the prefixes and the links of the hash lists are one heap block of 2 P
// integers for P patterns. The hash lists are chains: the head of an index is
// a pattern (-1 for no list), and each pattern names the next one of the same
// hash; filing the patterns from the last to the first puts every chain in
// list order.
//
// Search loop: a window's shift is often the largest one, M = MinLength - B +
// 1 (on texts over larger alphabets most are). The skip loop (SkipWindows)
// takes M as its step: where enough windows have it, it loads the shifts of
// the windows at e, e + M, e + 2M and e + 3M at once and picks the next
// window with conditional moves, one table round trip for up to four
// windows.
//
// Cost: O(size of the tables + total length) to build, O(n * longest pattern)
// in the worst case to search, moving by up to MinLength - B + 1 per window.

#include "algorithms/wu_manber.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "algorithms/multi_loops.h"

namespace mb {
namespace {

// Table index of the block ending at x[0]: a one-to-one image of the block
// hash ((x[0] & 31) << 10 | (x[-1] & 31) << 5 | (x[-2] & 31) for B = 3).
template <int B>
inline uint32_t BlockIndex(const unsigned char* x) {
  if constexpr (B == 1) {
    return x[0] & 31u;
  } else if constexpr (B == 2) {
    uint16_t w;  // x[-1] in the low byte, x[0] in the high byte
    std::memcpy(&w, x - 1, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
      w = static_cast<uint16_t>(w << 8 | w >> 8);
    return w & 0x1F1Fu;
  } else {
    return (x[0] & 31u) << 10 | (x[-1] & 31u) << 5 | (x[-2] & 31u);
  }
}

template <int B>
constexpr std::size_t kIndexCount = B == 1   ? 32
                                    : B == 2 ? 0x1F20
                                             : 32768;

// The first one (B = 1) or two characters at x.
template <int B>
inline int32_t Prefix(const unsigned char* x) {
  if constexpr (B == 1) {
    return x[0];
  } else {
    return 256 * x[0] + x[1];
  }
}

template <typename TShift>
struct TTables {
  const TShift* Shifts;
  const int32_t* Heads;
  const int32_t* Next;
  const int32_t* Prefixes;
  TShift MaxShift;
};

// The patterns filed under index h that end at the 1-based text position e.
template <int B, typename TShift>
[[gnu::noinline]] void Verify(const unsigned char* t, int64_t e, uint32_t h,
                              const TPatternList& patterns, int32_t minLength,
                              const TTables<TShift>& tables, TMultiHitList* hits) {
  const int32_t textPrefix = Prefix<B>(t + e - minLength);
  for (int32_t p = tables.Heads[h]; p >= 0; p = tables.Next[p]) {
    const std::string& pattern = patterns[static_cast<std::size_t>(p)];
    const auto length = static_cast<int64_t>(pattern.size());
    if (tables.Prefixes[p] != textPrefix || e < length) continue;
    const auto* last = reinterpret_cast<const unsigned char*>(pattern.data()) + length - 1;
    const unsigned char* w = t + e - 1;
    int64_t k = 0;
    while (k < length && last[-k] == w[-k]) ++k;
    if (k == length && hits != nullptr) hits->push_back({p, static_cast<int32_t>(e - length + 1)});
  }
}

template <int B, typename TShift>
[[gnu::noinline]] void Scan(std::string_view text, const TPatternList& patterns, int32_t minLength,
                            const TTables<TShift>& tables, TMultiHitList* hits) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  const TShift* const shifts = tables.Shifts;
  const TShift maxShift = tables.MaxShift;
  const int64_t step = maxShift;
  auto shiftAt = [&](int64_t end) -> int64_t { return shifts[BlockIndex<B>(t + end - 1)]; };
  int64_t e = minLength;  // text position (1-based) of the window's right end
  e = SkipWindows(e, n, step, shiftAt, [&](int64_t at) {
    Verify<B>(t, at, BlockIndex<B>(t + at - 1), patterns, minLength, tables, hits);
    return at + 1;
  });
  while (e <= n) {
    const int64_t shift = shiftAt(e);
    if (shift > 0) {
      e += shift;
    } else {
      Verify<B>(t, e, BlockIndex<B>(t + e - 1), patterns, minLength, tables, hits);
      ++e;
    }
  }
}

template <int B, typename TShift>
void Search(std::string_view text, const TPatternList& patterns, int32_t minLength,
            TMultiHitList* hits) {
  constexpr std::size_t kSize = kIndexCount<B>;
  const std::size_t count = patterns.size();
  const auto maxShift = static_cast<TShift>(minLength - B + 1);
  std::vector<TShift> shiftTable(kSize, maxShift);
  std::vector<int32_t> headTable(kSize, -1);
  TShift* const shifts = shiftTable.data();
  int32_t* const heads = headTable.data();
  const auto block = std::make_unique_for_overwrite<int32_t[]>(2 * count);
  int32_t* const next = block.get();
  int32_t* const prefixes = next + count;

  for (std::size_t p = count; p-- > 0;) {
    const std::string& pattern = patterns[p];
    const auto length = static_cast<int32_t>(pattern.size());
    const auto* x = reinterpret_cast<const unsigned char*>(pattern.data());
    const unsigned char* tail = x + (length - minLength);  // the last MinLength characters
    prefixes[p] = Prefix<B>(tail);
    for (int32_t j = length - minLength + B; j <= length - 1; ++j) {
      TShift& shift = shifts[BlockIndex<B>(x + j - 1)];
      if (length - j < shift) shift = static_cast<TShift>(length - j);
    }
    const uint32_t h = BlockIndex<B>(x + length - 1);
    shifts[h] = 0;
    next[p] = heads[h];
    heads[h] = static_cast<int32_t>(p);
  }

  TTables<TShift> tables{shifts, heads, next, prefixes, maxShift};
  Scan<B>(text, patterns, minLength, tables, hits);
}

template <int B>
void SearchBlock(std::string_view text, const TPatternList& patterns, int32_t minLength,
                 TMultiHitList* hits) {
  if (minLength - B + 1 <= 255) {
    Search<B, uint8_t>(text, patterns, minLength, hits);
  } else {
    Search<B, int32_t>(text, patterns, minLength, hits);
  }
}

}  // namespace

int32_t WuManberBlockSize(int32_t minLength, int64_t count) {
  if (minLength <= 2) return minLength;
  return count * minLength > 400 ? 3 : 2;
}

bool WuManberSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  int32_t minLength = INT32_MAX;
  for (const std::string& p : patterns)
    minLength = std::min(minLength, static_cast<int32_t>(p.size()));
  switch (WuManberBlockSize(minLength, static_cast<int64_t>(patterns.size()))) {
    case 1:
      SearchBlock<1>(text, patterns, minLength, hits);
      break;
    case 2:
      SearchBlock<2>(text, patterns, minLength, hits);
      break;
    default:
      SearchBlock<3>(text, patterns, minLength, hits);
      break;
  }
  return true;
}

}  // namespace mb
