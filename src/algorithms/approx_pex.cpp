// Approximate search by partitioning into exact searching (PEX).
//
// The pattern is cut into k + 1 disjoint pieces. k errors touch at most k of
// them, so every occurrence with at most k errors contains one piece without
// error. The pieces are searched exactly, all at once; a piece found at text
// position t whose pattern offset is o marks the stretch from t - o - k to
// t - o + m + k, which holds every occurrence the piece can belong to. The
// marked stretches are merged (touching or overlapping ones into one) and
// each is verified forwards, started afresh at the stretch's first
// character. Every occurrence lies
// whole inside one merged stretch, so every hit is reported once, in order,
// with its least number of errors.
//
// The pieces' search: a Wu-Manber scan over the pieces, all cut to the same
// length L = m div (k + 1): a window of L characters shifts by the table
// entry of its last q characters (q-grams hashed into 2^16 entries) and,
// where that entry is 0, compares the pieces whose last q-gram hashes alike.
// q is the shortest length whose possible q-grams outnumber the pieces' twice
// (Wu and Manber's rule), the alphabet's size taken as the number of distinct
// pattern characters; measured at sigma 4: q = 2 for 4 pieces of 8
// characters marked as fast as q = 3 but shifted less (135 against 69 ms on
// 10 MiB, m 32, k 3).
//
// Cost: preprocessing O(m + 2^16) for the shift table and O(k log k) to sort
// the pieces; the scan O(n / (L - q + 1)) table look-ups at best and O(n k L)
// at worst; the verification O(k (m + 2k)) per marked stretch; space the
// table (128 KiB), the pieces, the verifier and the pending stretches.
//
// Follows S. Wu and U. Manber, "Fast text searching allowing errors",
// CACM 35(10), 1992 (the partition and the multi-pattern scan), and
// G. Navarro and R. Baeza-Yates, "Very fast and simple approximate string
// matching", Information Processing Letters 72, 1999.
//
// Deliberate deviations:
// - Where the pieces are too short to filter, the whole text goes through the
//   verifier alone: when a random text of the pattern's alphabet would mark
//   kMarkLimit or more positions per character (WorthFiltering).
// - The verifier is the row-wise automaton (32-bit rows) for m <= 32 and the
//   dynamic-programming column with cut-off above, not the hierarchical
//   verification of piece neighbourhoods; a stretch is verified as a whole.
// - The pieces all have length m div (k + 1); the m mod (k + 1) characters
//   left over at the pattern's end belong to no piece (the pigeonhole
//   argument needs only k + 1 disjoint pieces).

#include "algorithms/approx_pex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_dp.h"
#include "algorithms/approx_nfa.h"

namespace mb {

namespace {

// Filtering pays while a random text marks fewer positions per character
// than this (measured: PEX ahead of the verifier alone up to about 1 at
// sigma 20 and 64, behind from 1.9 on at sigma 4).
constexpr double kMarkLimit = 1.0;

// The number of distinct characters of pattern, a stand-in for the size of
// the alphabet.
int32_t DistinctCharacters(std::string_view pattern) {
  std::array<bool, 256> seen{};
  int32_t s = 0;
  for (const char c : pattern) {
    bool& b = seen[static_cast<unsigned char>(c)];
    s += b ? 0 : 1;
    b = true;
  }
  return s;
}

// Whether searching the k + 1 pieces of length l pays: the expected number of
// text positions marked per text character, (k + 1)(m + 2k) / s^l for an
// alphabet of s characters, stays below kMarkLimit.
bool WorthFiltering(int32_t m, int32_t k, int32_t l, int32_t s) {
  double marked = (k + 1.0) * (m + 2.0 * k);
  for (int32_t i = 0; i < l && marked >= kMarkLimit; ++i) marked /= s;
  return marked < kMarkLimit;
}

constexpr int32_t kTableBits = 16;
constexpr uint32_t kTableMask = (uint32_t{1} << kTableBits) - 1;

// The q-gram length for k + 1 pieces of length l over an alphabet of s
// characters: the shortest whose s^q possible q-grams outnumber the pieces'
// q-grams twice (so that most windows shift), at most 4 and l.
int32_t GramLength(int32_t k, int32_t l, int32_t s) {
  const double grams = 2.0 * (k + 1.0) * l;
  int32_t q = 1;
  for (double count = s; q < l && q < 4 && count < grams; count *= s) ++q;
  return q;
}

// Hash of the q characters ending at s[q - 1]; exact for q <= 2.
inline uint32_t GramHash(const unsigned char* s, int32_t q) {
  uint32_t h = 0;
  const int32_t step = q <= 2 ? 8 : kTableBits / q + 1;
  for (int32_t i = 0; i < q; ++i) h = (h << step) ^ s[i];
  return h & kTableMask;
}

struct TPiece {
  uint32_t Gram;   // hash of the piece's last q-gram
  int32_t Offset;  // where the piece starts in the pattern
};

// Calls onPiece(t, offset) for every exact occurrence of a piece (text
// position t, 0-based, increasing; offset of the piece in p) of the k + 1
// pieces of length l cut from p, with the shift table over q-grams.
template <class OnPiece>
void FindPieces(const unsigned char* t, int64_t n, const unsigned char* p, int32_t k, int32_t l,
                int32_t q, OnPiece&& onPiece) {
  std::vector<TPiece> pieces(static_cast<std::size_t>(k) + 1);
  std::vector<uint16_t> shift(std::size_t{1} << kTableBits, static_cast<uint16_t>(l - q + 1));
  for (int32_t i = 0; i <= k; ++i) {
    const unsigned char* piece = p + static_cast<std::ptrdiff_t>(i) * l;
    for (int32_t e = q - 1; e < l; ++e) {
      uint16_t& s = shift[GramHash(piece + e - q + 1, q)];
      s = std::min(s, static_cast<uint16_t>(l - 1 - e));
    }
    pieces[i] = {GramHash(piece + l - q, q), i * l};
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const TPiece& a, const TPiece& b) { return a.Gram < b.Gram; });

  for (int64_t e = l - 1; e < n;) {  // e: the window's last character
    const uint32_t h = GramHash(t + e - q + 1, q);
    const uint16_t s = shift[h];
    if (s != 0) {
      e += s;
      continue;
    }
    const int64_t start = e - l + 1;
    auto it = std::lower_bound(pieces.begin(), pieces.end(), h,
                               [](const TPiece& a, uint32_t g) { return a.Gram < g; });
    for (; it != pieces.end() && it->Gram == h; ++it)
      if (std::memcmp(t + start, p + it->Offset, static_cast<std::size_t>(l)) == 0)
        onPiece(start, it->Offset);
    ++e;
  }
}

// PEX over text with verifier (a TNFARows or TDPColumn for pattern and k).
template <class Verifier>
int32_t Search(std::string_view text, std::string_view pattern, int32_t k, Verifier& verifier,
               TApproxHitList* list) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  const auto m = static_cast<int32_t>(pattern.size());
  int32_t first = 0;
  auto onHit = [&](int64_t position, int32_t errors) {
    if (first == 0) first = static_cast<int32_t>(position);
    if (list != nullptr) list->push_back({static_cast<int32_t>(position), errors});
  };

  const int32_t l = m / (k + 1);
  const int32_t s = DistinctCharacters(pattern);
  if (l < 1 || !WorthFiltering(m, k, l, s)) {
    verifier.Scan(t, 0, n, onHit);
    return first;
  }
  // Marked stretches not verified yet: disjoint, apart and in text order.
  std::vector<std::pair<int64_t, int64_t>> pending;
  auto verify = [&](std::pair<int64_t, int64_t> stretch) {
    verifier.Reset();
    verifier.Scan(t, stretch.first, stretch.second, onHit);
  };
  // A piece found at t or later marks from t - lead on.
  const int64_t lead = static_cast<int64_t>(k) * l + k;
  const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
  FindPieces(t, n, p, k, l, GramLength(k, l, s), [&](int64_t at, int32_t offset) {
    std::size_t done = 0;
    while (done < pending.size() && pending[done].second < at - lead) verify(pending[done++]);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
    const int64_t a = std::max<int64_t>(0, at - offset - k);
    const int64_t b = std::min<int64_t>(n, at - offset + m + k);
    // Merge with every pending stretch that touches [a, b).
    auto lo = std::lower_bound(
        pending.begin(), pending.end(), a,
        [](const std::pair<int64_t, int64_t>& stretch, int64_t x) { return stretch.second < x; });
    auto hi = lo;
    std::pair<int64_t, int64_t> merged{a, b};
    for (; hi != pending.end() && hi->first <= b; ++hi) {
      merged.first = std::min(merged.first, hi->first);
      merged.second = std::max(merged.second, hi->second);
    }
    lo = pending.erase(lo, hi);
    pending.insert(lo, merged);
  });
  for (const auto& stretch : pending) verify(stretch);
  return first;
}

}  // namespace

int32_t ApproxPEX(std::string_view text, std::string_view pattern, int32_t errorBound,
                  TApproxHitList* list, uint8_t kMode) {
  const int32_t k = AllowedErrors(errorBound, pattern.size(), kMode);
  if (k < 0) return -1;
  if (pattern.size() <= 32) {
    TNFARows rows(pattern, k);
    return Search(text, pattern, k, rows, list);
  }
  TDPColumn column(pattern, k);
  return Search(text, pattern, k, column, list);
}

}  // namespace mb
