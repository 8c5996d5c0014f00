#pragma once
// Test oracles and inputs shared by the algorithm tests.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/hits.h"
#include "core/random.h"

namespace mb::test {

// Every start position (1-based) where pattern occurs in text; so simple it
// is unlikely to be wrong.
inline TPositionList NaiveOccurrences(std::string_view text, std::string_view pattern) {
  TPositionList hits;
  if (pattern.empty() || pattern.size() > text.size()) return hits;
  for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i)
    if (text.substr(i, pattern.size()) == pattern) hits.push_back(static_cast<int32_t>(i + 1));
  return hits;
}

// For every end position j, the least edit distance between the pattern and
// any text substring ending at j (the empty one included), reported when it
// is at most k.
inline TApproxHitList ApproxOracleHits(std::string_view text, std::string_view pattern, int32_t k) {
  const std::size_t m = pattern.size();
  std::vector<int32_t> column(m + 1), next(m + 1);
  for (std::size_t i = 0; i <= m; ++i) column[i] = static_cast<int32_t>(i);
  TApproxHitList hits;
  for (std::size_t j = 0; j < text.size(); ++j) {
    next[0] = 0;
    for (std::size_t i = 1; i <= m; ++i)
      next[i] = std::min(
          {column[i - 1] + (text[j] != pattern[i - 1] ? 1 : 0), column[i] + 1, next[i - 1] + 1});
    column.swap(next);
    if (column[m] <= k) hits.push_back({static_cast<int32_t>(j + 1), column[m]});
  }
  return hits;
}

// A random string over the alphabet of size sigma as the program draws it
// (sigma up to 400: above 254 the codes wrap and include 0 and 1).
inline std::string RandomString(TRandom& random, int32_t length, int32_t sigma) {
  std::string s;
  CreateRandomText(length, sigma, s, random);
  return s;
}

// A random string over the full byte range 0..255 (every code, 0 and 1 included).
inline std::string RandomBytes(TRandom& random, int32_t length) {
  std::string s(static_cast<std::size_t>(length), '\0');
  for (char& c : s) c = static_cast<char>(random.Below(256));
  return s;
}

// The alphabet "size" that stands for the full byte range in the tables of
// the differential tests: RandomText then draws RandomBytes.
inline constexpr int32_t kAllBytes = -1;

inline std::string RandomText(TRandom& random, int32_t length, int32_t sigma) {
  return sigma == kAllBytes ? RandomBytes(random, length) : RandomString(random, length, sigma);
}

// The word of the given length over {A, B} whose i-th letter is B where bit i
// of bits is set: counting bits through 0 .. 2^length - 1 gives every word.
inline std::string TwoLetterWord(uint32_t bits, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += (bits >> i & 1) ? 'B' : 'A';
  return s;
}

}  // namespace mb::test
