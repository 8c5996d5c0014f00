#pragma once
// The scan shared by SBNDM with q-grams and forward SBNDM (sbndm_q.cpp,
// fsbndm.cpp): simplified BNDM over the pattern followed by F wildcard
// positions, each window entered through a q-gram of Q characters.
//
// The word holds the reversed pattern' = p[0 .. mp) followed by F positions
// that match every character (mp + F <= 64): bit k of a mask belongs to
// position mp + F - 1 - k of pattern', so bits 0 .. F - 1 are set in every
// mask. A window is identified by j, the text position aligned with
// p[mp - 1]; it covers t[j - mp + 1 .. j + F]. The scan reads the Q
// characters ending at j + F at once and stops at the first character from
// the right whose read string is no factor of pattern'; the next window starts
// right after it. Where mp < m (a pattern longer than the word), the search
// filters with the prefix p[0 .. mp) and compares the rest at each candidate.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "algorithms/exact_hits.h"

namespace mb::sbndm {

using TMasks = std::array<uint64_t, 256>;

// The masks of p[0 .. mp) followed by f wildcard positions (mp + f <= 64).
inline TMasks Masks(std::string_view pattern, int64_t mp, int f) {
  TMasks masks;
  const uint64_t wild = (uint64_t{1} << f) - 1;
  masks.fill(wild);
  uint64_t bit = uint64_t{1} << f;
  for (int64_t i = mp; i > 0; --i) {
    masks[static_cast<TByte>(pattern[i - 1])] |= bit;
    bit <<= 1;
  }
  return masks;
}

// The state after reading the Q characters ending at e from the right: bit k
// set where they are the factor of pattern' that starts at its position
// mp + F - 1 - k.
template <int Q>
inline uint64_t Gram(const TByte* t, int64_t e, const uint64_t* b) {
  uint64_t d = b[t[e - Q + 1]];
  for (int i = 0; i < Q - 1; ++i) d &= b[t[e - i]] << (Q - 1 - i);
  return d;
}

// Every occurrence of pattern (m characters) in t[0 .. n), the masks built
// for its first mp characters and F wildcards. kLong: mp < m.
template <int Q, int F, bool kLong>
[[gnu::noinline]] int32_t Scan(const TByte* t, int64_t n, const TByte* p, int64_t m, int64_t mp,
                               const TMasks& table, TPositionList* list) {
  const TMasks masks = table;  // a copy the hit writer's stores cannot alias
  const uint64_t* b = masks.data();
  THitWriter hits(list);
  if (n < m) return hits.Finish();
  const int64_t last = n - m + mp - 1;                 // the last window's j
  const int64_t lastRead = std::min(last, n - 1 - F);  // the last j whose look-ahead is inside
  const int64_t shift = mp + F - Q + 1;
  auto matches = [&](int64_t start) {
    if constexpr (kLong) {
      return std::memcmp(t + start + mp, p + mp, static_cast<std::size_t>(m - mp)) == 0;
    } else {
      return true;
    }
  };
  // The first window is compared directly: reading past an occurrence at 0
  // would reach t[-1].
  if (std::memcmp(t, p, static_cast<std::size_t>(m)) == 0) hits.Add(1);
  int64_t j = mp;
  for (;;) {
    uint64_t d = 0;
    while (j <= lastRead && (d = Gram<Q>(t, j + F, b)) == 0) j += shift;
    if (j > lastRead) break;
    int64_t k = j + F - Q + 1;
    do {
      --k;
      d = (d << 1) & b[t[k]];
    } while (d != 0);
    if (k == j - mp) {  // t[j - mp + 1 .. j] is p[0 .. mp)
      if (matches(k + 1)) hits.Add(k + 2);
      ++j;
    } else {
      j = k + mp;
    }
  }
  // At most F windows whose look-ahead would leave the text.
  for (; j <= last; ++j) {
    const int64_t start = j - mp + 1;
    if (std::memcmp(t + start, p, static_cast<std::size_t>(m)) == 0) hits.Add(start + 1);
  }
  return hits.Finish();
}

// Searches with q = min(Q, m) and F wildcards, filtering with the first 64 - F
// characters of longer patterns.
template <int Q, int F>
int32_t Search(std::string_view text, std::string_view pattern, TPositionList* list) {
  const auto m = static_cast<int64_t>(pattern.size());
  if constexpr (Q > 1) {
    if (m < Q) return Search<Q - 1, F>(text, pattern, list);
  }
  const int64_t mp = std::min<int64_t>(m, 64 - F);
  const TMasks masks = Masks(pattern, mp, F);
  const auto n = static_cast<int64_t>(text.size());
  if (mp < m) return Scan<Q, F, true>(Bytes(text), n, Bytes(pattern), m, mp, masks, list);
  return Scan<Q, F, false>(Bytes(text), n, Bytes(pattern), m, mp, masks, list);
}

}  // namespace mb::sbndm
