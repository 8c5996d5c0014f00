// Exact search by q-gram filtering: every q-gram of the pattern sets, in a
// table indexed by the q-gram's hash, the bit of its phase, its distance from
// the pattern's end modulo q. The text is read at anchors: from the anchor
// (the end of a q-gram) leftwards, non-overlapping q-grams are looked up and
// their phase sets intersected. An occurrence that contains all q-grams read
// so far leaves its phase in the intersection, so an empty intersection after
// k + 1 q-grams rules out every occurrence that ends within m - q - kq places
// right of the anchor, and the next anchor moves past them. Where the
// intersection survives the K + 1 q-grams that every occurrence ending in the
// next q or more places contains, those places are compared with the pattern
// where their phase survived.
//
// Cost: preprocessing O(m + 2^B) (a table of 2^B phase sets of one byte, on
// the stack); search O(mn) in the worst case, O(n log(m) / m) table reads on
// random texts where q is large enough for the alphabet.
//
// Follows B. Durian, H. Peltola, L. Salmela and J. Tarhio, "Bit-parallel
// search algorithms for long patterns", SEA 2010 (the QF algorithm).
// Deliberate deviations:
// - q is chosen per pattern, not fixed: the phase sets only filter where a
//   phase of a q-gram is rare in the pattern, which takes longer q-grams for
//   longer patterns over fewer characters: the least q from 3 on for which
//   the pattern's distinct characters make at least 8m q-grams (at most 8
//   and m). Measured on 10 MiB random texts, q = 3 beat q = 2 at 17 of the
//   20 points of sigma {2, 4, 20, 64, 256} x m {4, 16, 64, 256} (q = 2 at
//   sigma 4, m 256: 0.03 of the standard searcher's speed, q = 3: 6.4), and
//   q = 4 beat q = 3 at sigma 2, m 4.
// - The q-gram's condensed code (a few bits of each character) is replaced by
//   a multiplicative hash of its q bytes cut to B = 12 bits: the low bits of
//   letters coincide more often than a mixed hash's.
// - No sentinel and no load past the text's end: the q-gram loads of the last
//   anchors read byte by byte.
// - The places that survive a window are compared one by one in increasing
//   order; each occurrence is reported once.

#include "algorithms/qgram_filter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "algorithms/exact_hits.h"

namespace mb {

namespace {

constexpr int kFilterBits = 12;
constexpr uint64_t kFilterFactor = 0x9E3779B97F4A7C15ull;
using TPhaseTable = std::array<uint8_t, std::size_t{1} << kFilterBits>;

// The hash of the q bytes at p; Wide: one 8-byte load, allowed only where
// p + 8 stays inside the text.
template <int Q, bool kWide>
inline uint32_t GramHash(const TByte* p) {
  const uint64_t word = Gram<Q, kWide>(p);
  return static_cast<uint32_t>((word * kFilterFactor) >> (64 - kFilterBits));
}

struct TFilter {
  const TByte* Pattern;
  int64_t M;
  int64_t Grams;     // K: q-grams read left of the anchor at most
  int64_t Verified;  // places right of the anchor compared when all K + 1 pass
  TPhaseTable Phases;
};

template <int Q>
void BuildFilter(const TByte* p, int64_t m, TFilter& filter) {
  filter.Pattern = p;
  filter.M = m;
  filter.Grams = std::max<int64_t>(0, (m - 2 * Q + 1) / Q);
  filter.Verified = m - Q + 1 - filter.Grams * Q;
  filter.Phases.fill(0);
  for (int64_t e = Q - 1; e < m; ++e)
    filter.Phases[GramHash<Q, false>(p + e - Q + 1)] |=
        static_cast<uint8_t>(1u << ((m - 1 - e) % Q));
}

// Compares the places ending at anchor + d (d < Verified, inside the text)
// whose phase d mod Q is in phases.
template <int Q>
void VerifyPlaces(const TByte* t, int64_t n, int64_t anchor, uint32_t phases, const TFilter& filter,
                  THitWriter& hits) {
  const int64_t m = filter.M;
  const int64_t last = std::min(anchor + filter.Verified, n);  // one past the last end
  int phase = 0;
  for (int64_t e = anchor; e < last; ++e) {
    if ((phases >> phase & 1) != 0 &&
        std::memcmp(t + e - m + 1, filter.Pattern, static_cast<std::size_t>(m)) == 0)
      hits.Add(e - m + 2);
    phase = phase + 1 == Q ? 0 : phase + 1;
  }
}

// Processes the anchors below limit; returns the next anchor.
template <int Q, bool kWide>
int64_t FilterAnchors(const TByte* t, int64_t n, int64_t anchor, int64_t limit,
                      const TFilter& filter, THitWriter& hits) {
  const int64_t full = filter.M - Q + 1;
  const int64_t grams = filter.Grams;
  while (anchor < limit) {
    const TByte* gram = t + anchor - Q + 1;
    uint32_t phases = filter.Phases[GramHash<Q, kWide>(gram)];
    int64_t k = 0;
    while (phases != 0 && k < grams) {
      ++k;
      gram -= Q;
      phases &= filter.Phases[GramHash<Q, kWide>(gram)];
    }
    if (phases == 0) {
      anchor += full - k * Q;
    } else {
      VerifyPlaces<Q>(t, n, anchor, phases, filter, hits);
      anchor += filter.Verified;
    }
  }
  return anchor;
}

template <int Q>
int32_t FilterSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const TByte* t = Bytes(text);
  const int64_t n = static_cast<int64_t>(text.size());
  TFilter filter;
  BuildFilter<Q>(Bytes(pattern), static_cast<int64_t>(pattern.size()), filter);
  THitWriter hits(list);
  // The wide load of the anchor's q-gram reads up to anchor - Q + 8.
  const int64_t anchor = FilterAnchors<Q, true>(t, n, filter.M - 1, n - 8 + Q, filter, hits);
  FilterAnchors<Q, false>(t, n, anchor, n, filter, hits);
  return hits.Finish();
}

}  // namespace

int QgramFilterChoice(std::string_view pattern) {
  const int64_t m = static_cast<int64_t>(pattern.size());
  std::array<bool, 256> seen{};
  int64_t distinct = 0;
  for (char c : pattern) {
    bool& s = seen[static_cast<TByte>(c)];
    distinct += s ? 0 : 1;
    s = true;
  }
  // The least q from 3 on with at least 8m possible q-grams, at most 8 and m.
  int q = 3;
  int64_t grams = distinct * distinct * distinct;
  while (q < 8 && grams < 8 * m) {
    ++q;
    grams *= distinct;
  }
  return static_cast<int>(std::min<int64_t>(q, m));
}

int32_t QgramFilterSearchWithQ(std::string_view text, std::string_view pattern, int q,
                               TPositionList* list) {
  const std::size_t m = pattern.size();
  if (m == 0 || m > 400 || q < 1 || q > 8 || m < static_cast<std::size_t>(q)) return -1;
  switch (q) {
    case 1:
      return FilterSearch<1>(text, pattern, list);
    case 2:
      return FilterSearch<2>(text, pattern, list);
    case 3:
      return FilterSearch<3>(text, pattern, list);
    case 4:
      return FilterSearch<4>(text, pattern, list);
    case 5:
      return FilterSearch<5>(text, pattern, list);
    case 6:
      return FilterSearch<6>(text, pattern, list);
    case 7:
      return FilterSearch<7>(text, pattern, list);
    default:
      return FilterSearch<8>(text, pattern, list);
  }
}

int32_t QgramFilterSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  if (pattern.empty() || pattern.size() > 400) return -1;
  return QgramFilterSearchWithQ(text, pattern, QgramFilterChoice(pattern), list);
}

}  // namespace mb
