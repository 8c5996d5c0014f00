// Knuth-Morris-Pratt exact search (entries "Knuth-Morris-Pratt" and "KMP (unrolled)").
//
// Computes every occurrence of the pattern in the text by a left-to-right scan
// that follows Knuth's improved failure table ("next") on a mismatch, after
// D. E. Knuth, J. H. Morris, V. R. Pratt, "Fast pattern matching in strings",
// SIAM J. Comput. 6(2), 1977.
//
// Cost: O(m) time and space for the table; the scan is O(n) between two
// occurrences. Deliberate deviation from the textbook loop: after an
// occurrence the scan does not continue through the table but starts afresh
// one position after the occurrence's first character, so a text and a pattern
// of one repeated letter cost about n * m comparisons.
//
// The unrolled variant works on copies: the pattern followed by a sentinel that
// matches no text character, the text followed by a sentinel that matches no
// pattern character and then by the pattern's first character. Its scan for the
// first character and its match loop then test no bounds; the occurrence is
// signalled by the failure entry -1 of the pattern sentinel. The copies cost
// O(n + m) extra time and space at every call. Texts of the program's
// alphabets never hold the codes 0 and 1, which serve as pattern and text
// sentinel. For other inputs the sentinels are codes absent from the text
// (pattern sentinel) and from the pattern (text sentinel); when no such pair
// exists, the same loop runs with explicit bound tests.

#include "algorithms/kmp.h"
#include "algorithms/exact_hits.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace mb {
namespace {

// Fills next[0 .. length] for the 1-based string s[1 .. length], stored at
// s[0 .. length - 1]. length >= 1.
void FillNextTable(const TByte* s, std::ptrdiff_t length, int32_t* next) {
  next[0] = 0;
  next[1] = 0;
  std::ptrdiff_t i = 1;
  std::ptrdiff_t j = 0;
  while (i < length) {
    while (j > 0 && s[i - 1] != s[j - 1]) j = next[j];
    ++i;
    ++j;
    next[i] = s[i - 1] == s[j - 1] ? next[j] : static_cast<int32_t>(j);
  }
}

// Copies n bytes and returns the smallest of them (255 for none). One pass, so
// that the check for code 0 costs no more than the copy itself.
TByte CopyTrackingLowest(const TByte* __restrict source, std::ptrdiff_t n,
                         TByte* __restrict target) {
  TByte lowest = 0xFF;
  for (std::ptrdiff_t k = 0; k < n; ++k) {
    const TByte c = source[k];
    target[k] = c;
    lowest = c < lowest ? c : lowest;
  }
  return lowest;
}

struct TSentinels {
  TByte pattern_end = 0;  // behind the pattern: must match no text character
  TByte text_end = 1;     // behind the text: must match no pattern character
};

// Chooses the two sentinels: 0 and 1 whenever the text holds no 0 and the
// pattern no 1, otherwise the smallest codes that fit. False when the text
// holds all 256 codes or the pattern all but the pattern sentinel.
bool ChooseSentinels(const TByte* text, std::ptrdiff_t n, TByte lowest_in_text,
                     const TByte* pattern, std::ptrdiff_t m, TSentinels& sentinels) {
  if (lowest_in_text > 0) {
    sentinels.pattern_end = 0;
  } else {
    bool seen[256] = {};
    int distinct = 0;
    for (std::ptrdiff_t k = 0; k < n && distinct < 256; ++k) {
      distinct += seen[text[k]] ? 0 : 1;
      seen[text[k]] = true;
    }
    int code = 0;
    while (code < 256 && seen[code]) ++code;
    if (code == 256) return false;
    sentinels.pattern_end = static_cast<TByte>(code);
  }
  if (sentinels.pattern_end != 1 &&
      std::memchr(pattern, 1, static_cast<std::size_t>(m)) == nullptr) {
    sentinels.text_end = 1;
    return true;
  }
  bool in_pattern[256] = {};
  for (std::ptrdiff_t k = 0; k < m; ++k) in_pattern[pattern[k]] = true;
  for (int code = 0; code < 256; ++code) {
    if (!in_pattern[code] && code != sentinels.pattern_end) {
      sentinels.text_end = static_cast<TByte>(code);
      return true;
    }
  }
  return false;
}

// The unrolled scan over T'[1 .. n + 2] = t[0 .. n + 1] and P'[1 .. m + 1] =
// p[0 .. m], with next[m + 1] = -1. kBounded tests text and pattern bounds
// instead of trusting the sentinels.
template <bool kBounded>
int32_t ScanWithSentinels(const TByte* t, std::ptrdiff_t n, const TByte* p, std::ptrdiff_t m,
                          const int32_t* next, TPositionList* list) {
  const auto same = [&](std::ptrdiff_t i, std::ptrdiff_t j) {
    if constexpr (kBounded) {
      return i <= n && j <= m && t[i - 1] == p[j - 1];
    } else {
      return t[i - 1] == p[j - 1];
    }
  };
  const TByte c1 = p[0];
  THitWriter hits(list);
  std::ptrdiff_t i = 1;
  for (;;) {
    // Scan for the first pattern character; without bound tests the copy of it
    // at n + 2 ends the scan.
    if constexpr (kBounded) {
      while (i <= n && t[i - 1] != c1) ++i;
    } else {
      // Unrolled by four. The reads keep text order and stop at the first c1,
      // so they never pass its copy at n + 2.
      for (;; i += 4) {
        if (t[i - 1] == c1) break;
        if (t[i] == c1) {
          i += 1;
          break;
        }
        if (t[i + 1] == c1) {
          i += 2;
          break;
        }
        if (t[i + 2] == c1) {
          i += 3;
          break;
        }
      }
    }
    if (i > n) return hits.Finish();
    std::ptrdiff_t j = 1;
    // Extend the match; on a mismatch follow the table until a pattern
    // character matches the same text character (extend again) or j drops to
    // 1 (scan), 0 (scan from the next character) or -1 (occurrence).
    for (;;) {
      ++i;
      ++j;
      if (same(i, j)) continue;
      do {
        j = next[j];
      } while (j > 1 && !same(i, j));
      if (j <= 1) break;
    }
    if (j == 0) {
      ++i;
    } else if (j < 0) {
      const std::ptrdiff_t s = i - m;
      hits.Add(s);
      i = s + 1;
      if (i > n) return hits.Finish();
    }
  }
}

}  // namespace

TIntArray KMPNextTable(std::string_view s) {
  TIntArray next(s.size() + 1);
  FillNextTable(Bytes(s), static_cast<std::ptrdiff_t>(s.size()), next.data());
  return next;
}

int32_t KMPSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const TByte* t = Bytes(text);
  const TByte* p = Bytes(pattern);
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  const auto m = static_cast<std::ptrdiff_t>(pattern.size());
  const TIntArray table = KMPNextTable(pattern);
  const int32_t* next = table.data();
  THitWriter hits(list);
  std::ptrdiff_t i = 1;  // text position, 1-based
  do {
    std::ptrdiff_t j = 1;  // pattern position, 1-based
    while (j <= m && i <= n) {
      while (j > 0 && t[i - 1] != p[j - 1]) j = next[j];
      ++i;
      ++j;
    }
    if (j == m + 1) {
      const std::ptrdiff_t s = i - m;
      hits.Add(s);
      i = s + 1;
    }
  } while (i <= n);
  return hits.Finish();
}

int32_t KMPUnrolledSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  const auto m = static_cast<std::ptrdiff_t>(pattern.size());
  // T' = text, text sentinel, first pattern character; P' = pattern, pattern
  // sentinel. Two blocks, so that a read past either end leaves its block.
  const auto text_copy = std::make_unique_for_overwrite<TByte[]>(static_cast<std::size_t>(n + 2));
  const auto pattern_copy =
      std::make_unique_for_overwrite<TByte[]>(static_cast<std::size_t>(m + 1));
  TByte* t = text_copy.get();
  TByte* p = pattern_copy.get();
  const TByte lowest = CopyTrackingLowest(Bytes(text), n, t);
  std::memcpy(p, pattern.data(), static_cast<std::size_t>(m));

  TSentinels sentinels;
  const bool sentinels_hold = ChooseSentinels(t, n, lowest, p, m, sentinels);
  t[n] = sentinels.text_end;
  t[n + 1] = p[0];
  p[m] = sentinels.pattern_end;

  TIntArray table(static_cast<std::size_t>(m + 2));
  FillNextTable(p, m + 1, table.data());
  table[static_cast<std::size_t>(m + 1)] = -1;

  return sentinels_hold ? ScanWithSentinels<false>(t, n, p, m, table.data(), list)
                        : ScanWithSentinels<true>(t, n, p, m, table.data(), list);
}

}  // namespace mb
