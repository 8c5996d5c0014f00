// BG and SOG (L. Salmela, J. Tarhio, J. Kytöjoki, "Multipattern string
// matching with q-grams", ACM Journal of Experimental Algorithmics 11, 2006).
//
// Every pattern is cut to the same length M: the shortest pattern's length,
// at most 64 + q - 1. The overlapping q-grams of a cut pattern form a word of
// P = M - q + 1 letters over the alphabet of q-grams, and the words of all
// patterns are superimposed into one class pattern: position i accepts every
// q-gram that some pattern has at i. A window of M text characters whose
// q-grams match the class pattern is a candidate; every real occurrence
// starts a candidate window, so the filter loses nothing.
// - BG runs BNDM (backward nondeterministic DAWG matching) over the class
//   pattern: the window's q-grams are read from its right end leftwards until
//   the bit vector of live factor starts dies, and the window moves by the
//   last position where a prefix of the class pattern was recognised (at most
//   P characters).
// - SOG runs Shift-Or over the text's q-grams, one per text position: bit
//   P - 1 of the state falls to zero where a window matches.
// Candidates are verified through a hash table of the patterns' first
// K = min(M, 8) characters: the window's first K characters pick a bucket,
// whose patterns with the same K characters are compared over the rest of
// their length (a pattern running past the text's end fails).
//
// q-grams: q = 1 and 2 index the table directly (256 and 65536 entries);
// q = 3 and 4 are hashed (multiplicative hash, about 32 entries a pattern),
// which only adds candidates. The table's vectors have 32 bits where
// P <= 32, else 64.
//
// Choice of q (QgramLength): the least q at which a position of the class
// pattern accepts at most 1/32 (BG) or 1/4 (SOG) of the q-grams, with the
// alphabet estimated by the distinct bytes of the patterns' prefixes; q at
// most 4 and at most the shortest length. Measured on 10 MiB random texts,
// sigma 4, 20, 64, 256, m 4, 8, 16, 10, 100 and 1000 patterns, every q
// (ms, BG q1/q2/q3/q4): sigma 20, m 8, 10 patterns 28/6.2/7.9/8.2; 100
// patterns 158/18/8.0/7.4; 1000 patterns 177/198/27/10; sigma 64, m 8, 100
// patterns 129/5.6/8.1/7.4; sigma 4, m 8, 10 patterns 123/43/30/18. BG's
// skips pay for a sparse filter; SOG reads every position anyway and its
// hashed q-grams cost more a step, so it wants less (SOG q1/q2/q3/q4: sigma
// 20, m 8, 100 patterns 109/8.8/14/12; sigma 64, m 8, 10 patterns
// 7.9/8.5/14/12). Patterns shorter than q lower q to their length: a set
// with a 1-character pattern runs with q = 1 (every text character is a
// window).
//
// Cost: O(total length + table size) to build (the table is cleared at
// every call); BG reads at best about n / P q-grams, O(n * P) in the worst
// case, SOG one q-gram a text position; both plus the verification of the
// candidates. Space: the table and the verification buckets, O(number of
// patterns).
//
// Choices the paper leaves open: the hashing of the q-grams above; the
// verification's own hash table keyed on up to 8 characters of the window;
// vectors of 32 or 64 bits, patterns longer than 64 + q - 1 characters
// being cut further (the filter then covers their first characters only).

#include "algorithms/multi_qgram.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#include "algorithms/pattern_table.h"

namespace mb {
namespace {

constexpr uint32_t kGramMultiplier = 0x9E3779B1u;

inline uint32_t Load16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The table index of the q-gram starting at p; reads exactly Q characters.
// Hashed q-grams keep the top 32 - shift bits of the product.
template <int Q>
inline uint32_t Gram(const unsigned char* p, int shift) {
  if constexpr (Q == 1) {
    return p[0];
  } else if constexpr (Q == 2) {
    return Load16(p);
  } else if constexpr (Q == 3) {
    return ((Load16(p) | static_cast<uint32_t>(p[2]) << 16) * kGramMultiplier) >> shift;
  } else {
    return (Load32(p) * kGramMultiplier) >> shift;
  }
}

// The candidates' exact check: every pattern by its first min(M, 8) characters.
TPatternTable<> Verifier(const TPatternList& patterns, int32_t m) {
  std::vector<int32_t> all(patterns.size());
  std::iota(all.begin(), all.end(), 0);
  return TPatternTable<>(patterns, all, std::min(m, 8));
}

// The cut length M, the number of q-gram positions P, the shortest length
// and the q-gram table: its size and the shift of the hashed q-grams.
struct TShape {
  int32_t Shortest = 0;
  int32_t M = 0;
  int32_t P = 0;
  std::size_t Grams = 0;
  int Shift = 0;
};

// The hashed tables have about 32 entries a pattern (from 2^9 to 2^16): at
// most 1/32 of a position's entries accept while the table stays small
// enough for the first-level cache with up to 100 patterns (measured: SOG,
// q 3, sigma 20, m 8, 10 patterns 27 ms with 2^16 entries, 14 ms with 2^9).
TShape ShapeOf(const TPatternList& patterns, int32_t q) {
  TShape s;
  s.Shortest = static_cast<int32_t>(patterns.front().size());
  for (const std::string& p : patterns)
    s.Shortest = std::min(s.Shortest, static_cast<int32_t>(p.size()));
  s.M = std::min(s.Shortest, 64 + q - 1);
  s.P = s.M - q + 1;
  const int bits = q == 1 ? 8
                   : q == 2
                       ? 16
                       : std::clamp(static_cast<int>(std::bit_width(patterns.size())) + 5, 9, 16);
  s.Grams = std::size_t{1} << bits;
  s.Shift = 32 - bits;
  return s;
}

// The class pattern's table: for BNDM bit P - 1 - i of entry g is set where
// some cut pattern has q-gram g at position i; for Shift-Or bit i is clear.
template <int Q, typename TWord, bool kShiftOr>
std::vector<TWord> GramTable(const TPatternList& patterns, int32_t p, std::size_t grams,
                             int shift) {
  std::vector<TWord> table(grams, 0);
  for (const std::string& pattern : patterns) {
    const auto* x = reinterpret_cast<const unsigned char*>(pattern.data());
    for (int32_t i = 0; i < p; ++i)
      table[Gram<Q>(x + i, shift)] |= TWord{1} << (kShiftOr ? i : p - 1 - i);
  }
  if constexpr (kShiftOr)
    for (TWord& w : table) w = static_cast<TWord>(~w);
  return table;
}

// Defeats the removal of a search whose hits nobody collects.
inline void Keep(int64_t found) {
#if defined(__GNUC__)
  asm volatile("" : : "r"(found));
#else
  (void)found;
#endif
}

template <int Q, typename TWord>
void RunBG(const unsigned char* t, int64_t n, const TPatternList& patterns, const TShape& shape,
           TMultiHitList* hits) {
  const std::vector<TWord> table =
      GramTable<Q, TWord, false>(patterns, shape.P, shape.Grams, shape.Shift);
  const TPatternTable<> verifier = Verifier(patterns, shape.M);
  const TWord* b = table.data();
  const int64_t p = shape.P;
  const TWord high = TWord{1} << (p - 1);
  const int64_t last = n - shape.M;  // the last window's start
  int64_t found = 0;
  int64_t j = 0;
  while (j <= last) {
    int64_t pos = p - 1;
    TWord d = b[Gram<Q>(t + j + pos, shape.Shift)];
    int64_t shift = p;
    // After P q-grams only the bit of the whole class pattern can remain, so
    // the walk never passes the window's start.
    while (d != 0) {
      if ((d & high) != 0) {
        if (pos == 0) {
          found += verifier.Verify(t, n, j, hits);
          break;
        }
        shift = pos;
      }
      --pos;
      d = static_cast<TWord>(d << 1) & b[Gram<Q>(t + j + pos, shape.Shift)];
    }
    j += shift;
  }
  Keep(found);
}

template <int Q, typename TWord>
void RunSOG(const unsigned char* t, int64_t n, const TPatternList& patterns, const TShape& shape,
            TMultiHitList* hits) {
  const std::vector<TWord> table =
      GramTable<Q, TWord, true>(patterns, shape.P, shape.Grams, shape.Shift);
  const TPatternTable<> verifier = Verifier(patterns, shape.M);
  const TWord* s = table.data();
  const int64_t p = shape.P;
  const TWord high = TWord{1} << (p - 1);
  int64_t found = 0;
  TWord d = static_cast<TWord>(~TWord{0});
  // The q-gram at i ends the window that starts at i - P + 1.
  for (int64_t i = 0; i + Q <= n; ++i) {
    d = static_cast<TWord>(d << 1) | s[Gram<Q>(t + i, shape.Shift)];
    if ((d & high) == 0) [[unlikely]]
      found += verifier.Verify(t, n, i - p + 1, hits);
  }
  Keep(found);
}

template <bool kShiftOr, int Q>
void RunQ(const unsigned char* t, int64_t n, const TPatternList& patterns, const TShape& shape,
          TMultiHitList* hits) {
  if (n < shape.M) return;
  if (shape.P <= 32) {
    if constexpr (kShiftOr)
      RunSOG<Q, uint32_t>(t, n, patterns, shape, hits);
    else
      RunBG<Q, uint32_t>(t, n, patterns, shape, hits);
  } else {
    if constexpr (kShiftOr)
      RunSOG<Q, uint64_t>(t, n, patterns, shape, hits);
    else
      RunBG<Q, uint64_t>(t, n, patterns, shape, hits);
  }
}

template <bool kShiftOr>
bool Search(std::string_view text, const TPatternList& patterns, int32_t q, TMultiHitList* hits) {
  if (patterns.empty()) return true;
  const TShape probe = ShapeOf(patterns, 1);
  q = std::clamp(q, 1, std::min(4, probe.Shortest));
  const TShape shape = ShapeOf(patterns, q);
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  switch (q) {
    case 1:
      RunQ<kShiftOr, 1>(t, n, patterns, shape, hits);
      break;
    case 2:
      RunQ<kShiftOr, 2>(t, n, patterns, shape, hits);
      break;
    case 3:
      RunQ<kShiftOr, 3>(t, n, patterns, shape, hits);
      break;
    default:
      RunQ<kShiftOr, 4>(t, n, patterns, shape, hits);
      break;
  }
  return true;
}

// The distinct bytes among the first shortest characters of the patterns.
int32_t DistinctBytes(const TPatternList& patterns, int32_t shortest) {
  bool seen[256] = {};
  int32_t distinct = 0;
  for (const std::string& p : patterns)
    for (int32_t i = 0; i < shortest; ++i) {
      const auto c = static_cast<unsigned char>(p[static_cast<std::size_t>(i)]);
      distinct += seen[c] ? 0 : 1;
      seen[c] = true;
    }
  return distinct;
}

template <bool kShiftOr>
bool SearchChosen(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  if (patterns.empty()) return true;
  const int32_t shortest = ShapeOf(patterns, 1).Shortest;
  const int32_t q = QgramLength(shortest, static_cast<int64_t>(patterns.size()),
                                DistinctBytes(patterns, shortest), kShiftOr ? 4 : 32);
  return Search<kShiftOr>(text, patterns, q, hits);
}

}  // namespace

int32_t QgramLength(int32_t shortest, int64_t count, int32_t distinct, int64_t spread) {
  int64_t grams = std::max(distinct, 2);
  int32_t q = 1;
  while (q < 4 && count * spread > grams) {
    ++q;
    grams *= std::max(distinct, 2);
  }
  return std::min(q, shortest);
}

bool BGSearchQ(std::string_view text, const TPatternList& patterns, int32_t q,
               TMultiHitList* hits) {
  return Search<false>(text, patterns, q, hits);
}

bool SOGSearchQ(std::string_view text, const TPatternList& patterns, int32_t q,
                TMultiHitList* hits) {
  return Search<true>(text, patterns, q, hits);
}

bool BGSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  return SearchChosen<false>(text, patterns, hits);
}

bool SOGSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  return SearchChosen<true>(text, patterns, hits);
}

}  // namespace mb
