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
// Cost: both tables have 32768 entries whatever B is and are initialised at
// every call (O(32768 + total length)); the search is O(n * longest pattern)
// in the worst case and moves by up to MinLength - B + 1 per window.
//
// Storage: the shift table and the heads of the hash lists are two arrays of
// 32768 integers on the stack (256 KiB, no allocation); the prefixes and the
// links of the hash lists are one heap block of 2 P integers for P patterns.
// The hash lists are chains: the head of hash h is a pattern index (-1 for no
// list), and each pattern names the next one of the same hash; filing the
// patterns from the last to the first puts every chain in list order.

#include "algorithms/wu_manber.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace mb {
namespace {

constexpr std::size_t kTableSize = 32768;

// Hash of the B characters ending at x[0] (x[0], x[-1], x[-2]).
template <int B>
inline uint32_t BlockHash(const unsigned char* x) {
  uint32_t h = x[0] & 31u;
  if constexpr (B >= 2) h = (h << 5) | (x[-1] & 31u);
  if constexpr (B == 3) h = (h << 5) | (x[-2] & 31u);
  return h;
}

// The first one (B = 1) or two characters at x.
template <int B>
inline int32_t Prefix(const unsigned char* x) {
  if constexpr (B == 1) {
    return x[0];
  } else {
    return 256 * x[0] + x[1];
  }
}

template <int B>
void Search(std::string_view text, const TPatternList& patterns, int32_t minLength,
            TMultiHitList* hits) {
  const std::size_t count = patterns.size();
  int32_t shifts[kTableSize];
  int32_t heads[kTableSize];
  std::fill(shifts, shifts + kTableSize, minLength - B + 1);
  std::fill(heads, heads + kTableSize, -1);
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
      int32_t& shift = shifts[BlockHash<B>(x + j - 1)];
      shift = std::min(shift, length - j);
    }
    const uint32_t h = BlockHash<B>(x + length - 1);
    shifts[h] = 0;
    next[p] = heads[h];
    heads[h] = static_cast<int32_t>(p);
  }

  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  int64_t e = minLength;  // text position (1-based) of the window's right end
  while (e <= n) {
    const uint32_t h = BlockHash<B>(t + e - 1);
    const int32_t shift = shifts[h];
    if (shift > 0) {
      e += shift;
      continue;
    }
    const int32_t textPrefix = Prefix<B>(t + e - minLength);
    for (int32_t p = heads[h]; p >= 0; p = next[p]) {
      const std::string& pattern = patterns[static_cast<std::size_t>(p)];
      const auto length = static_cast<int64_t>(pattern.size());
      if (prefixes[p] != textPrefix || e < length) continue;
      const auto* last = reinterpret_cast<const unsigned char*>(pattern.data()) + length - 1;
      const unsigned char* w = t + e - 1;
      int64_t k = 0;
      while (k < length && last[-k] == w[-k]) ++k;
      if (k == length && hits != nullptr)
        hits->push_back({p, static_cast<int32_t>(e - length + 1)});
    }
    ++e;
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
      Search<1>(text, patterns, minLength, hits);
      break;
    case 2:
      Search<2>(text, patterns, minLength, hits);
      break;
    default:
      Search<3>(text, patterns, minLength, hits);
      break;
  }
  return true;
}

}  // namespace mb
