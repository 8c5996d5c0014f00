// BG, SOG (every q-gram length and the chosen one) and DFC against the naive
// oracle: random sets of 1 to 1000 patterns of mixed lengths over small and
// full alphabets, with repeats, prefixes and suffixes of each other and
// pieces of the text; every pair of short two-letter patterns on short
// texts, where the window shifts, the cut to the shortest length and the
// q-gram length cut to a short pattern meet every overlap; and texts whose
// last byte is the last readable one.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "algorithms/multi_dfc.h"
#include "algorithms/multi_qgram.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

struct TRoutine {
  const char* Name;
  TMultiRoutine Routine;
};

template <int Q>
bool BGq(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  return BGSearchQ(text, patterns, Q, hits);
}

template <int Q>
bool SOGq(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  return SOGSearchQ(text, patterns, Q, hits);
}

const TRoutine kRoutines[] = {
    {"BG", BGSearch},    {"BG q1", BGq<1>},   {"BG q2", BGq<2>},   {"BG q3", BGq<3>},
    {"BG q4", BGq<4>},   {"SOG", SOGSearch},  {"SOG q1", SOGq<1>}, {"SOG q2", SOGq<2>},
    {"SOG q3", SOGq<3>}, {"SOG q4", SOGq<4>}, {"DFC", DFCSearch},
};

bool ByPositionThenPattern(const TTreffer& a, const TTreffer& b) {
  return std::tie(a.Position, a.PatternIndex) < std::tie(b.Position, b.PatternIndex);
}

TMultiHitList OracleHits(std::string_view text, const TPatternList& patterns) {
  TMultiHitList hits;
  for (std::size_t p = 0; p < patterns.size(); ++p)
    for (const int32_t s : test::NaiveOccurrences(text, patterns[p]))
      hits.push_back({static_cast<int32_t>(p), s});
  std::sort(hits.begin(), hits.end(), ByPositionThenPattern);
  return hits;
}

// Every routine finds the oracle's hits, appended in text order.
void ExpectAllFind(std::string_view text, const TPatternList& patterns, const std::string& label) {
  const TMultiHitList expected = OracleHits(text, patterns);
  for (const TRoutine& r : kRoutines) {
    TMultiHitList hits;
    ASSERT_TRUE(r.Routine(text, patterns, &hits)) << r.Name << ' ' << label;
    EXPECT_TRUE(std::is_sorted(
        hits.begin(), hits.end(),
        [](const TTreffer& a, const TTreffer& b) { return a.Position < b.Position; }))
        << r.Name << ' ' << label;
    std::sort(hits.begin(), hits.end(), ByPositionThenPattern);
    ASSERT_EQ(hits, expected) << r.Name << ' ' << label;
  }
}

// A set of count patterns with lengths from 1 (or minLength) to maxLength,
// some long ones, a repeat, a prefix and a suffix of another pattern, and
// pieces of the text.
TPatternList RandomSet(TRandom& random, const std::string& text, int32_t sigma, int32_t count,
                       int32_t minLength, int32_t maxLength) {
  TPatternList set;
  for (int32_t k = 0; k < count; ++k) {
    const auto length = static_cast<int32_t>(
        k % 17 == 16 ? 60 + random.Below(80)
                     : minLength + random.Below(static_cast<uint32_t>(maxLength - minLength + 1)));
    const uint32_t kind = random.Below(6);
    if (kind < 2 && !set.empty()) {
      const std::string& other = set[random.Below(static_cast<uint32_t>(set.size()))];
      const std::size_t cut =
          std::max<std::size_t>(static_cast<std::size_t>(minLength),
                                1 + random.Below(static_cast<uint32_t>(other.size())));
      const std::size_t keep = std::min(cut, other.size());
      set.push_back(kind == 0 ? other.substr(0, keep) : other.substr(other.size() - keep));
    } else if (kind < 4 && static_cast<int32_t>(text.size()) >= length) {
      const uint32_t start =
          random.Below(static_cast<uint32_t>(text.size()) - static_cast<uint32_t>(length) + 1);
      set.push_back(text.substr(start, static_cast<std::size_t>(length)));
    } else {
      set.push_back(test::RandomText(random, length, sigma));
    }
  }
  set.push_back(set.front());  // a repeat reports its own hits
  return set;
}

TEST(MultiQgram, RandomSetsOverEveryAlphabet) {
  struct TCase {
    int32_t Sigma, Count, MinLength, MaxLength, TextLength;
  };
  const TCase cases[] = {
      {2, 1, 1, 8, 3000},
      {4, 10, 1, 40, 20000},
      {20, 10, 3, 12, 20000},
      {256, 10, 5, 40, 20000},
      {test::kAllBytes, 100, 1, 40, 20000},
      {4, 100, 6, 30, 20000},
      {20, 100, 2, 40, 20000},
      {test::kAllBytes, 1000, 4, 40, 8000},
      {4, 1000, 8, 40, 8000},
      {20, 1000, 1, 40, 8000},
      {2, 30, 70, 90, 4000},
  };
  TRandom random(2024);
  for (const TCase& c : cases) {
    const std::string text = test::RandomText(random, c.TextLength, c.Sigma);
    const TPatternList set = RandomSet(random, text, c.Sigma, c.Count, c.MinLength, c.MaxLength);
    ExpectAllFind(
        text, set,
        "sigma " + std::to_string(c.Sigma) + ", " + std::to_string(c.Count) + " patterns");
  }
}

TEST(MultiQgram, EveryPairOfShortTwoLetterPatterns) {
  std::vector<std::string> words;
  for (int length = 1; length <= 4; ++length)
    for (uint32_t bits = 0; bits < (1u << length); ++bits)
      words.push_back(test::TwoLetterWord(bits, length));
  TRandom random(7);
  for (const std::string& a : words)
    for (const std::string& b : words) {
      const uint32_t length = random.Below(14);
      const std::string text = test::TwoLetterWord(random.Below(1u << length), length);
      ExpectAllFind(text, {a, b}, text + " / " + a + ", " + b);
    }
}

TEST(MultiQgram, ShortAndEmptyTexts) {
  const TPatternList set = {"ABCDEFGH", "ABCD", "XYZ", "DEFGHIJK"};
  for (const char* text : {"", "A", "ABC", "XYZ", "ABCD", "ABCDEFG", "ABCDEFGH", "DEFGHIJK"})
    ExpectAllFind(text, set, text);
}

TEST(MultiQgram, NoReadPastTheTextsEnd) {
  TRandom random(99);
  for (const int32_t sigma : {2, 4, test::kAllBytes})
    for (const int32_t length : {0, 1, 2, 3, 5, 8, 9, 17, 100, 4097}) {
      const std::string text = test::RandomText(random, length, sigma);
      const test::TGuardedText guarded(text);
      ASSERT_TRUE(guarded.Valid());
      // Suffixes of the text of every class length, and patterns longer
      // than the rest of the text at its end.
      TPatternList set = {text + "x"};
      for (const std::size_t cut : {1, 2, 3, 4, 5, 7, 8, 9, 12, 40})
        if (cut <= text.size()) {
          set.push_back(text.substr(text.size() - cut));
          set.push_back(text.substr(text.size() - cut) + text.substr(0, cut));
        }
      ExpectAllFind(guarded.View(), set, "length " + std::to_string(length));
      for (const TRoutine& r : kRoutines) EXPECT_TRUE(r.Routine(guarded.View(), set, nullptr));
    }
}

}  // namespace
}  // namespace mb
