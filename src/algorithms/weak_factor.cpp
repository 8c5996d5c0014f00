// Weak factor recognition: every factor of the pattern of at least q
// characters is hashed, read from its end leftwards, into a table of single
// bits. A window is read from its right end: first a q-gram, then one
// character at a time, extending the hash; as soon as the read suffix's hash
// is not in the table the suffix is no factor of the pattern, and the next
// window starts just after the last character read. A window read to its start
// is compared with the pattern (the hashes recognise factors only weakly); the
// window then moves by one.
//
// Cost: preprocessing O(m^2) table insertions plus clearing the table (2^K
// bits); search O(nm) in the worst case (each full read is followed by a
// comparison), sublinear on average while the table stays sparse.
//
// Follows D. Cantone, S. Faro and A. Pavone, "Speeding up string matching by
// weak factor recognition", PSC 2017.
//
// Choices (measured on 10 MiB random texts against the standard library's
// Horspool searcher): TODO.
//
// Deliberate deviations: no sentinel (the published loop stops on a copy of
// the pattern written past the text; here the loop checks the window's
// place).

#include "algorithms/weak_factor.h"

#include <cstring>
#include <vector>

#include "algorithms/exact_hits.h"

namespace mb {

namespace {

#ifndef WFR_BITS
#define WFR_BITS 16
#endif
#ifndef WFR_SHIFT
#define WFR_SHIFT 1
#endif
constexpr int kBits = WFR_BITS;
constexpr uint32_t kMask = (uint32_t{1} << kBits) - 1;
constexpr int kShift = WFR_SHIFT;

// The hash of a string read from its end leftwards, extended by the next
// character c to the left.
inline uint32_t Extend(uint32_t h, TByte c) {
  return ((h << kShift) + c) & kMask;
}

inline bool Has(const uint64_t* table, uint32_t h) {
  return (table[h >> 6] >> (h & 63)) & 1;
}

template <int Q>
[[gnu::noinline]] int32_t Scan(const TByte* t, int64_t n, const TByte* p, int64_t m,
                               TPositionList* list) {
  std::vector<uint64_t> bits(std::size_t{1} << (kBits - 6), 0);
  uint64_t* table = bits.data();
  // Every factor p[i .. e] with e - i + 1 >= Q.
  for (int64_t e = Q - 1; e < m; ++e) {
    uint32_t h = 0;
    for (int64_t i = e; i >= 0; --i) {
      h = Extend(h, p[i]);
      if (e - i + 1 >= Q) table[h >> 6] |= uint64_t{1} << (h & 63);
    }
  }
  THitWriter hits(list);
  const int64_t last = n - 1;  // the last window end
  const int64_t shift = m - Q + 1;
  int64_t j = m - 1;  // the window is t[j - m + 1 .. j]
  for (;;) {
    uint32_t h = 0;
    for (;;) {
      if (j > last) return hits.Finish();
      h = 0;
      for (int i = 0; i < Q; ++i) h = Extend(h, t[j - i]);
      if (Has(table, h)) break;
      j += shift;
    }
    const int64_t start = j - m + 1;
    int64_t k = j - Q;  // the next character to read
    while (k >= start) {
      h = Extend(h, t[k]);
      if (!Has(table, h)) break;
      --k;
    }
    if (k < start) {
      if (std::memcmp(t + start, p, static_cast<std::size_t>(m)) == 0) hits.Add(start + 1);
      ++j;
    } else {
      j = k + m;
    }
  }
}

}  // namespace

int32_t WFRSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const auto m = static_cast<int64_t>(pattern.size());
  const auto n = static_cast<int64_t>(text.size());
  const TByte* t = Bytes(text);
  const TByte* p = Bytes(pattern);
#ifndef WFR_Q
#define WFR_Q 2
#endif
  switch (std::min<int64_t>(m, WFR_Q)) {
    case 1:
      return Scan<1>(t, n, p, m, list);
    case 2:
      return Scan<2>(t, n, p, m, list);
    case 3:
      return Scan<3>(t, n, p, m, list);
    default:
      return Scan<4>(t, n, p, m, list);
  }
}

}  // namespace mb
