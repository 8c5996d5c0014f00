// Boyer-Moore family (entries "Boyer-Moore", "Boyer-Moore (unrolled)",
// "QuickSearch (Sunday)" and "Horspool (unrolled)").
//
// Each routine slides a window of m characters over the text, compares it with
// the pattern from right to left and shifts it by tables built at every call.
// Sources: R. S. Boyer, J S. Moore, "A fast string searching algorithm",
// CACM 20(10), 1977 (occurrence table, good-suffix shifts, and the skip loop
// whose table entry for the pattern's last character is a large value that
// throws the position past the text); the strong good-suffix rule of D. E.
// Knuth, J. H. Morris, V. R. Pratt, SIAM J. Comput. 6(2), 1977, here built
// from the border positions of the pattern's suffixes; R. N. Horspool,
// "Practical fast searching in strings", Software - Practice and Experience
// 10(6), 1980; D. M. Sunday, "A very fast substring search algorithm", CACM
// 33(8), 1990.
//
// Cost: O(m + 256) time and space for the tables; the search is O(n * m) in
// the worst case and sublinear on average for large alphabets.
//
// Deliberate deviations: after an occurrence every routine moves the window by
// exactly one position (not by the pattern's period), and QuickSearch compares
// the window that ends at the last text character after its loop, so it never
// reads the character behind the text.

#include "algorithms/boyer_moore.h"
#include "algorithms/exact_hits.h"

#include <algorithm>
#include <cstddef>

namespace mb {
namespace {

// Fills d[0 .. m] with the strong good-suffix shifts of p[1 .. m] (stored at
// p[0 .. m - 1]). f[1 .. m] receives the borders of the suffixes: f[i] = j
// when the widest proper border of p[i + 1 .. m] is p[j + 1 .. m] (f[m] = m + 1
// for the empty suffix).
void FillGoodSuffix(const TByte* p, std::ptrdiff_t m, int32_t* d, int32_t* f) {
  const auto mm = static_cast<int32_t>(m);
  std::fill(d, d + m + 1, mm);
  f[m] = mm + 1;
  std::ptrdiff_t i = m;
  std::ptrdiff_t j = m + 1;
  // Phase 1: when the border p[j + 1 .. m] of p[i + 1 .. m] cannot be extended
  // to the left (p[i] differs from p[j]), a mismatch at j after p[j + 1 .. m]
  // matched may shift by j - i: the same characters come to lie under the
  // matched part and the different character p[i] under position j.
  do {
    f[i] = static_cast<int32_t>(j);
    while (j <= m && p[i - 1] != p[j - 1]) {
      d[j] = std::min(d[j], static_cast<int32_t>(j - i));
      j = f[j];
    }
    --i;
    --j;
  } while (i > 0);
  // Phase 2: now j = m - (width of the pattern's widest border). A mismatch at
  // t <= j may shift by j, which lays that border (a prefix) onto the end of
  // the matched part; narrower borders serve the positions behind it.
  std::ptrdiff_t a = 1;
  while (j < m) {
    for (std::ptrdiff_t t = a; t <= j; ++t) d[t] = std::min(d[t], static_cast<int32_t>(j));
    a = j + 1;
    j = f[j];
  }
}

// Good-suffix table and border array in one block; d = data(), f = data() + m + 1.
TIntArray GoodSuffixBlock(const TByte* p, std::ptrdiff_t m) {
  TIntArray block(static_cast<std::size_t>(2 * (m + 1)));
  FillGoodSuffix(p, m, block.data(), block.data() + m + 1);
  return block;
}

// Number of pattern characters, counted from the right, that the window
// ending at w (pointer to its last character) matches, starting after `from`
// already matched ones; stops at m.
std::ptrdiff_t MatchedFromRight(const TByte* last, const TByte* w, std::ptrdiff_t from,
                                std::ptrdiff_t m) {
  std::ptrdiff_t k = from;
  while (k < m && last[-k] == w[-k]) ++k;
  return k;
}

// The search loop of the unrolled routines. skip holds every character's
// shift; for the duration the last pattern character's entry becomes BIG
// (n + m + 1), so a skip step onto a candidate window throws e past every
// position an ordinary step can reach. A candidate is compared from the right
// (its last character is known to match); an occurrence moves the window by
// one, a mismatch after k matched characters by mismatchShift(w, k, lastShift),
// w pointing at the window's last character and lastShift the entry BIG replaced.
template <class MismatchShift>
int32_t UnrolledSkipSearch(std::string_view text, std::string_view pattern, TCharTable& skip,
                           TPositionList* list, MismatchShift&& mismatchShift) {
  const TByte* t = Bytes(text);
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  const auto m = static_cast<std::ptrdiff_t>(pattern.size());
  const TByte* last = Bytes(pattern) + m - 1;
  const std::ptrdiff_t big = n + m + 1;
  const int32_t lastShift = skip[*last];
  skip[*last] = static_cast<int32_t>(big);
  int32_t first = 0;
  std::ptrdiff_t e = m;
  if (e > n) return 0;
  for (;;) {
    do {
      e += skip[t[e - 1]];
    } while (e <= n);
    if (e <= big) return first;
    e -= big;
    const TByte* w = t + e - 1;
    const std::ptrdiff_t k = MatchedFromRight(last, w, 1, m);
    if (k == m) {
      Report(e - m + 1, first, list);
      ++e;
    } else {
      e += mismatchShift(w, k, lastShift);
    }
    if (e > n) return first;
  }
}

}  // namespace

void BadCharTable(std::string_view pattern, TCharTable& occ) {
  const auto m = static_cast<int32_t>(pattern.size());
  const TByte* p = Bytes(pattern);
  occ.fill(m);
  for (int32_t i = 1; i <= m; ++i) occ[p[i - 1]] = m - i;
}

void HorspoolTable(std::string_view pattern, TCharTable& hs) {
  const auto m = static_cast<int32_t>(pattern.size());
  const TByte* p = Bytes(pattern);
  hs.fill(m);
  for (int32_t i = 1; i < m; ++i) hs[p[i - 1]] = m - i;
}

void QuickSearchTable(std::string_view pattern, TCharTable& qs) {
  const auto m = static_cast<int32_t>(pattern.size());
  const TByte* p = Bytes(pattern);
  qs.fill(m + 1);
  for (int32_t i = 1; i <= m; ++i) qs[p[i - 1]] = m - i + 1;
}

TIntArray GoodSuffixTable(std::string_view pattern) {
  const auto m = static_cast<std::ptrdiff_t>(pattern.size());
  TIntArray d(static_cast<std::size_t>(m + 1));
  TIntArray f(static_cast<std::size_t>(m + 1));
  FillGoodSuffix(Bytes(pattern), m, d.data(), f.data());
  return d;
}

int32_t BoyerMooreSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const TByte* t = Bytes(text);
  const TByte* p = Bytes(pattern);
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  const auto m = static_cast<std::ptrdiff_t>(pattern.size());
  const TIntArray block = GoodSuffixBlock(p, m);
  const int32_t* d = block.data();
  TCharTable occ;
  BadCharTable(pattern, occ);
  const TByte* last = p + m - 1;
  int32_t first = 0;
  std::ptrdiff_t e = m;  // text position of the window's last character
  while (e <= n) {
    const TByte* w = t + e - 1;
    const std::ptrdiff_t k = MatchedFromRight(last, w, 0, m);
    if (k == m) {
      Report(e - m + 1, first, list);
      ++e;
    } else {
      const std::ptrdiff_t bad = std::max<std::ptrdiff_t>(1, occ[w[-k]] - k);
      e += std::max<std::ptrdiff_t>(d[m - k], bad);
    }
  }
  return first;
}

int32_t BoyerMooreUnrolledSearch(std::string_view text, std::string_view pattern,
                                 TPositionList* list) {
  const TByte* p = Bytes(pattern);
  const auto m = static_cast<std::ptrdiff_t>(pattern.size());
  const TIntArray block = GoodSuffixBlock(p, m);
  const int32_t* d = block.data();
  TCharTable occ;
  BadCharTable(pattern, occ);
  const TByte lastChar = p[m - 1];
  return UnrolledSkipSearch(
      text, pattern, occ, list, [&](const TByte* w, std::ptrdiff_t k, int32_t lastShift) {
        // Bad character rule with the true table entry (the skip loop's BIG
        // stands where the last pattern character's entry was), and good suffix.
        const TByte c = w[-k];
        const int32_t occurrence = c == lastChar ? lastShift : occ[c];
        const std::ptrdiff_t bad = std::max<std::ptrdiff_t>(1, occurrence - k);
        return std::max<std::ptrdiff_t>(d[m - k], bad);
      });
}

int32_t QuickSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const TByte* t = Bytes(text);
  const TByte* p = Bytes(pattern);
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  const auto m = static_cast<std::ptrdiff_t>(pattern.size());
  TCharTable qs;
  QuickSearchTable(pattern, qs);
  const TByte* last = p + m - 1;
  int32_t first = 0;
  std::ptrdiff_t e = m;
  // The character right of the window, t[e] (0-based), exists while e < n.
  while (e <= n - 1) {
    if (MatchedFromRight(last, t + e - 1, 0, m) == m) {
      Report(e - m + 1, first, list);
      ++e;
    } else {
      e += qs[t[e]];
    }
  }
  if (e == n && MatchedFromRight(last, t + e - 1, 0, m) == m) Report(n - m + 1, first, list);
  return first;
}

int32_t HorspoolUnrolledSearch(std::string_view text, std::string_view pattern,
                               TPositionList* list) {
  TCharTable hs;
  HorspoolTable(pattern, hs);
  // After a candidate, Horspool's shift for the last pattern character.
  return UnrolledSkipSearch(text, pattern, hs, list,
                            [](const TByte*, std::ptrdiff_t, int32_t lastShift) {
                              return static_cast<std::ptrdiff_t>(lastShift);
                            });
}

}  // namespace mb
