// Teddy against the naive oracle, in both widths and with every number of
// table characters: sets of 1 to 1000 patterns of mixed lengths (duplicates,
// prefixes and suffixes of each other, patterns shorter than the tables'
// characters, buckets large enough to be hashed), every alphabet size, and
// texts that end just before an unreadable page at every tail length.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "algorithms/multi_teddy.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

struct TVariant {
  const char* Name;
  bool Avx2;
  int Chars;  // 0: chosen by the routine
};

const TVariant kVariants[] = {
    {"Auto", false, 0},      {"Avx2Auto", true, 0},   {"Chars1", false, 1},
    {"Chars2", false, 2},    {"Chars3", false, 3},    {"Chars4", false, 4},
    {"Avx2Chars1", true, 1}, {"Avx2Chars2", true, 2}, {"Avx2Chars3", true, 3},
    {"Avx2Chars4", true, 4},
};

bool Sorted(const TTreffer& a, const TTreffer& b) {
  return std::tie(a.Position, a.PatternIndex) < std::tie(b.Position, b.PatternIndex);
}

TMultiHitList OracleHits(std::string_view text, const TPatternList& patterns) {
  TMultiHitList hits;
  for (std::size_t p = 0; p < patterns.size(); ++p)
    for (const int32_t s : test::NaiveOccurrences(text, patterns[p]))
      hits.push_back({static_cast<int32_t>(p), s});
  std::sort(hits.begin(), hits.end(), Sorted);
  return hits;
}

class TeddyTest : public testing::TestWithParam<TVariant> {
 protected:
  void SetUp() override {
    if (!(GetParam().Avx2 ? TeddyAvx2Supported() : TeddySupported()))
      GTEST_SKIP() << "processor lacks the instruction set";
  }

  bool Search(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) const {
    const TVariant& v = GetParam();
    if (v.Chars != 0) return TeddySearchWithChars(text, patterns, hits, v.Chars, v.Avx2);
    return v.Avx2 ? TeddyAvx2Search(text, patterns, hits) : TeddySearch(text, patterns, hits);
  }

  // The hits, appended to a list that is not empty, against the oracle; and
  // the same call without a list.
  void Check(std::string_view text, const TPatternList& patterns) const {
    TMultiHitList hits = {{-1, -1}};
    ASSERT_TRUE(Search(text, patterns, &hits));
    ASSERT_EQ(hits.front(), (TTreffer{-1, -1}));
    hits.erase(hits.begin());
    std::sort(hits.begin(), hits.end(), Sorted);
    ASSERT_EQ(hits, OracleHits(text, patterns))
        << "n=" << text.size() << " patterns=" << patterns.size();
    ASSERT_TRUE(Search(text, patterns, nullptr));
  }
};

// count patterns with lengths 1 .. 40 and every seventh 100 .. 400, cut from
// the text or drawn at random, with duplicates, prefixes and suffixes.
TPatternList MixedSet(TRandom& random, const std::string& text, int count, int32_t sigma) {
  TPatternList patterns;
  while (static_cast<int>(patterns.size()) < count) {
    const auto m = static_cast<int32_t>(patterns.size() % 7 == 6 ? 100 + random.Below(301)
                                                                 : 1 + random.Below(40));
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(m), text.size());
    const std::size_t cut = random.Below(static_cast<uint32_t>(text.size() - length + 1));
    switch (random.Below(5)) {
      case 0:
        patterns.push_back(test::RandomText(random, m, sigma));
        break;
      case 1:
        if (!patterns.empty()) {
          patterns.push_back(patterns[random.Below(static_cast<uint32_t>(patterns.size()))]);
          break;
        }
        [[fallthrough]];
      case 2: {
        const std::string whole = text.substr(cut, length);
        patterns.push_back(whole);
        patterns.push_back(whole.substr(0, 1 + random.Below(static_cast<uint32_t>(length))));
        patterns.push_back(whole.substr(random.Below(static_cast<uint32_t>(length))));
        break;
      }
      default:
        patterns.push_back(text.substr(cut, length));
    }
  }
  patterns.resize(static_cast<std::size_t>(count));
  return patterns;
}

TEST_P(TeddyTest, MixedSetsOverEveryAlphabet) {
  TRandom random(20240917);
  for (const int32_t sigma : {2, 4, 20, test::kAllBytes})
    for (const int count : {1, 10, 100, 1000}) {
      const std::string text = test::RandomText(random, count == 1000 ? 1500 : 4000, sigma);
      Check(text, MixedSet(random, text, count, sigma));
    }
}

TEST_P(TeddyTest, SetsOfOneLength) {
  // Every pattern as long as the tables' characters or shorter: no pattern
  // has a byte to spare past them.
  TRandom random(77);
  for (const int32_t sigma : {4, 20, test::kAllBytes})
    for (const int m : {1, 2, 3, 4, 5, 8, 9})
      for (const int count : {1, 8, 9, 40}) {
        const std::string text = test::RandomText(random, 2000, sigma);
        TPatternList patterns;
        for (int k = 0; k < count; ++k) {
          const auto cut = random.Below(static_cast<uint32_t>(text.size()) - m + 1);
          patterns.push_back(k % 3 == 2 ? test::RandomText(random, m, sigma)
                                        : text.substr(cut, static_cast<std::size_t>(m)));
        }
        Check(text, patterns);
      }
}

TEST_P(TeddyTest, LargeBucketsSharingLongPrefixes) {
  // 200 patterns agree on their first 6 characters (one bucket, one hash
  // slot) and 60 more are the prefixes of one word; the text repeats them.
  const std::string head = "qrstuv";
  TPatternList patterns;
  std::string text;
  for (int k = 0; k < 200; ++k) {
    patterns.push_back(head + std::to_string(k * 37));
    text += patterns.back() + "x";
  }
  const std::string word(60, 'a');
  for (std::size_t m = 1; m <= word.size(); ++m) patterns.push_back(word.substr(0, m));
  text += word + head + "1" + std::string(70, 'a');
  Check(text, patterns);
}

TEST_P(TeddyTest, ShortTextsAndEveryTailBeforeAnUnreadablePage) {
  // Occurrences at the text's very start and end, on texts of every length
  // around a block and a double step, their last byte the page's last.
  TRandom random(5);
  const std::string body = test::RandomText(random, 200, test::kAllBytes);
  for (std::size_t n = 0; n <= 140; ++n) {
    const std::string text = body.substr(0, n);
    TPatternList patterns = {"\xff", std::string(1, '\0'), body.substr(0, 3), "never!"};
    if (n >= 1) patterns.push_back(text.substr(n - 1));
    if (n >= 5) patterns.push_back(text.substr(n - 5));
    if (n >= 12) patterns.push_back(text.substr(n - 12));
    if (n >= 40) patterns.push_back(text.substr(n - 40, 20));
    const test::TGuardedText guarded(text);
    ASSERT_TRUE(guarded.Valid());
    Check(guarded.View(), patterns);
  }
}

TEST_P(TeddyTest, RefusesAnEmptySetOrPattern) {
  TMultiHitList hits;
  EXPECT_FALSE(Search("abc", {}, &hits));
  EXPECT_FALSE(Search("abc", {"a", ""}, &hits));
  EXPECT_TRUE(hits.empty());
}

INSTANTIATE_TEST_SUITE_P(Variants, TeddyTest, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<TVariant>& variant) {
                           return std::string(variant.param.Name);
                         });

TEST(TeddyChars, RefusesCountsOutsideOneToFour) {
  for (const int chars : {-1, 0, 5})
    EXPECT_FALSE(TeddySearchWithChars("abc", {"a"}, nullptr, chars, false)) << chars;
}

}  // namespace
}  // namespace mb
