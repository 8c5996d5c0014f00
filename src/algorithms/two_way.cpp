// Two-way string matching: the pattern x is split at a critical position,
// x = u v with |u| smaller than the period, chosen as the start of the longer
// of the maximal suffixes under the alphabet's order and its reverse. A window
// is compared with v from left to right; a mismatch at v's i-th character
// moves it by i + 1. Where v matches, u is compared from right to left; a
// mismatch there moves the window by the period p of x. Where u is a suffix
// of u's prefix of length p (x periodic), the p characters of the window's
// prefix that the move leaves under the pattern are known to match and are
// not compared again; otherwise the move after a mismatch in u is
// max(|u|, |v|) + 1, which is no more than the period.
//
// Cost: preprocessing O(m) time (two maximal-suffix computations) and O(1)
// space; search O(n) time, at most 2n comparisons, and O(1) space.
//
// Follows M. Crochemore and D. Perrin, "Two-way string-matching", JACM 38(3),
// 1991. Deliberate deviation: after an occurrence the window moves by exactly
// one position; the prefix known to match then stays known only where the
// period is 1 (the move is the period), so for other periods the next window
// is compared afresh. Within a period after an occurrence no window can match
// and v differs from itself shifted by one within p characters, so the extra
// work per occurrence is O(p) and the search stays linear.

#include "algorithms/two_way.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "algorithms/exact_hits.h"
#include "algorithms/find_byte.h"

namespace mb {

namespace {

struct TMaximalSuffix {
  int64_t Start;   // the position before the suffix's first character
  int64_t Period;  // the suffix's period
};

// The maximal suffix of x under the byte order (kReverse: the reversed order)
// as the position before its first character (-1 for the whole pattern) and
// its period.
template <bool kReverse>
TMaximalSuffix MaximalSuffix(const TByte* x, int64_t m) {
  int64_t start = -1;  // the best suffix so far begins at start + 1
  int64_t j = 0;       // the candidate suffix begins at j + 1
  int64_t k = 1;       // compare the candidate's k-th character with the best's
  int64_t period = 1;
  while (j + k < m) {
    const TByte a = x[j + k];
    const TByte b = x[start + k];
    if (kReverse ? a > b : a < b) {
      // The candidate is smaller: every suffix starting up to here loses.
      j += k;
      k = 1;
      period = j - start;
    } else if (a == b) {
      if (k != period) {
        ++k;
      } else {
        j += period;
        k = 1;
      }
    } else {
      // The candidate is larger: it becomes the best.
      start = j;
      j = start + 1;
      k = period = 1;
    }
  }
  return {start, period};
}

}  // namespace

TTwoWayFactorisation TwoWayFactorisation(std::string_view pattern) {
  const TByte* x = Bytes(pattern);
  const int64_t m = static_cast<int64_t>(pattern.size());
  const TMaximalSuffix direct = MaximalSuffix<false>(x, m);
  const TMaximalSuffix reverse = MaximalSuffix<true>(x, m);
  const TMaximalSuffix& best = direct.Start > reverse.Start ? direct : reverse;
  TTwoWayFactorisation result;
  result.Critical = best.Start + 1;
  const int64_t period = best.Period;
  // x has period p where u is a suffix of x's prefix of length p + |u|.
  if (period + result.Critical <= m &&
      std::memcmp(x, x + period, static_cast<std::size_t>(result.Critical)) == 0) {
    result.Periodic = true;
    result.Period = period;
  } else {
    result.Periodic = false;
    result.Period = std::max(result.Critical, m - result.Critical) + 1;
  }
  return result;
}

namespace {

// A mismatch at v's first character moves the window by one; the windows
// after window j that would mismatch there too are passed over at once: the
// next window whose character under v's first is c (n - m + 1 where none).
inline int64_t NextCandidate(const TByte* t, int64_t n, int64_t m, int64_t ell, TByte c,
                             int64_t j) {
  const TByte* const from = t + j + 1 + ell;
  const TByte* const end = t + n - m + 1 + ell;
  // Small alphabets: the next window or the one after mostly qualifies.
  if (from < end && *from == c) return j + 1;
  return FindByte(from, end, c) - t - ell;
}

// x periodic with period p: after a mismatch in u the window's first m - p
// characters are known to match (memory).
int32_t PeriodicSearch(const TByte* t, int64_t n, const TByte* x, int64_t m, int64_t ell,
                       int64_t period, THitWriter& hits) {
  int64_t memory = 0;  // the window's first memory characters are known to match
  int64_t j = 0;
  while (j <= n - m) {
    const TByte* w = t + j;
    int64_t i = std::max(ell, memory);
    while (i < m && x[i] == w[i]) ++i;
    if (i == ell) {  // then memory <= ell
      j = NextCandidate(t, n, m, ell, x[ell], j);
      memory = 0;
      continue;
    }
    if (i < m) {
      j += i - ell + 1;
      memory = 0;
      continue;
    }
    i = ell;
    while (i > memory && x[i - 1] == w[i - 1]) --i;
    if (i <= memory) {
      hits.Add(j + 1);
      j += 1;
      memory = period == 1 ? m - 1 : 0;
    } else {
      j += period;
      memory = m - period;
    }
  }
  return hits.Finish();
}

// x not periodic: no memory; a mismatch in u moves by shift > m / 2.
int32_t NonPeriodicSearch(const TByte* t, int64_t n, const TByte* x, int64_t m, int64_t ell,
                          int64_t shift, THitWriter& hits) {
  int64_t j = 0;
  while (j <= n - m) {
    const TByte* w = t + j;
    int64_t i = ell;
    while (i < m && x[i] == w[i]) ++i;
    if (i == ell) {
      j = NextCandidate(t, n, m, ell, x[ell], j);
      continue;
    }
    if (i < m) {
      j += i - ell + 1;
      continue;
    }
    i = ell;
    while (i > 0 && x[i - 1] == w[i - 1]) --i;
    if (i == 0) {
      hits.Add(j + 1);
      j += 1;
    } else {
      j += shift;
    }
  }
  return hits.Finish();
}

}  // namespace

int32_t TwoWaySearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const int64_t m = static_cast<int64_t>(pattern.size());
  if (m == 0 || m > 400) return -1;
  const TTwoWayFactorisation f = TwoWayFactorisation(pattern);
  THitWriter hits(list);
  const TByte* t = Bytes(text);
  const int64_t n = static_cast<int64_t>(text.size());
  if (f.Periodic) return PeriodicSearch(t, n, Bytes(pattern), m, f.Critical, f.Period, hits);
  return NonPeriodicSearch(t, n, Bytes(pattern), m, f.Critical, f.Period, hits);
}

}  // namespace mb
