// FDR (plain and SSE2) against the naive oracle: sets of 1 to 1000 patterns
// of mixed lengths over small and full alphabets, duplicates, patterns that
// end or begin other patterns, filter collisions that only the verification
// rejects, both ends of the text, and texts that end just before an
// unreadable page.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "algorithms/multi_fdr.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

struct TFdrCase {
  const char* Name;
  TMultiRoutine Routine;
  bool (*Supported)();
};

bool Always() {
  return true;
}

const TFdrCase kRoutines[] = {
    {"Plain", FdrSearch, Always},
    {"Sse2", FdrSse2Search, FdrSse2Supported},
};

TMultiHitList OracleHits(std::string_view text, const TPatternList& patterns) {
  TMultiHitList hits;
  for (std::size_t p = 0; p < patterns.size(); ++p)
    for (const int32_t s : test::NaiveOccurrences(text, patterns[p]))
      hits.push_back({static_cast<int32_t>(p), s});
  return hits;
}

void SortHits(TMultiHitList& hits) {
  std::sort(hits.begin(), hits.end(),
            [](const TTreffer& a, const TTreffer& b) { return CompareTreffer(a, b) < 0; });
}

class FdrSearchTest : public testing::TestWithParam<TFdrCase> {
 protected:
  void SetUp() override {
    if (!GetParam().Supported()) GTEST_SKIP() << "processor lacks the instruction set";
  }

  // The hits, appended behind an existing one, against the oracle's, and
  // the run without a hit list.
  void Check(std::string_view text, const TPatternList& patterns) const {
    const TTreffer marker{-7, -7};
    TMultiHitList hits = {marker};
    ASSERT_TRUE(GetParam().Routine(text, patterns, &hits));
    ASSERT_EQ(hits.front(), marker);
    hits.erase(hits.begin());
    SortHits(hits);
    TMultiHitList expected = OracleHits(text, patterns);
    SortHits(expected);
    ASSERT_EQ(hits, expected) << "n=" << text.size() << " patterns=" << patterns.size();
    ASSERT_TRUE(GetParam().Routine(text, patterns, nullptr));
  }
};

// A set of count patterns: mostly 1..40 characters, some up to 400; half cut
// from the text, half random; every fifth a copy, a prefix or a suffix of an
// earlier one.
TPatternList MixedSet(TRandom& random, const std::string& text, int32_t count, int32_t sigma) {
  TPatternList set;
  for (int32_t k = 0; k < count; ++k) {
    const auto m =
        static_cast<int32_t>(random.Below(8) == 0 ? 41 + random.Below(360) : 1 + random.Below(40));
    if (k > 0 && k % 5 == 0) {
      const std::string& earlier = set[random.Below(static_cast<uint32_t>(k))];
      const auto cut = 1 + random.Below(static_cast<uint32_t>(earlier.size()));
      switch (random.Below(3)) {
        case 0:
          set.push_back(earlier);
          break;
        case 1:
          set.push_back(earlier.substr(0, cut));
          break;
        default:
          set.push_back(earlier.substr(earlier.size() - cut));
          break;
      }
    } else if (k % 2 == 0 && static_cast<std::size_t>(m) <= text.size()) {
      const auto at =
          random.Below(static_cast<uint32_t>(text.size() - static_cast<std::size_t>(m) + 1));
      set.push_back(text.substr(at, static_cast<std::size_t>(m)));
    } else {
      set.push_back(test::RandomText(random, m, sigma));
    }
  }
  return set;
}

TEST_P(FdrSearchTest, MixedSetsOverAlphabets) {
  TRandom random(20240729);
  for (const int32_t sigma : {2, 4, 20, test::kAllBytes}) {
    const std::string text = test::RandomText(random, 4000, sigma);
    for (const int32_t count : {1, 10, 100, 1000}) {
      SCOPED_TRACE(testing::Message() << "sigma=" << sigma << " count=" << count);
      Check(text, MixedSet(random, text, count, sigma));
    }
  }
}

TEST_P(FdrSearchTest, EqualLengthSets) {
  // One filter length for every bucket, from single characters to past the
  // filter's 8 lanes; 1000 patterns of length 3 over 4 letters repeat a lot.
  TRandom random(7);
  for (const int32_t sigma : {4, 20, test::kAllBytes})
    for (const int32_t m : {1, 2, 3, 7, 8, 9, 16}) {
      const std::string text = test::RandomText(random, 3000, sigma);
      TPatternList set;
      for (int32_t k = 0; k < 300; ++k)
        set.push_back(k % 2 == 0 ? text.substr(random.Below(3000 - static_cast<uint32_t>(m)),
                                               static_cast<std::size_t>(m))
                                 : test::RandomText(random, m, sigma));
      SCOPED_TRACE(testing::Message() << "sigma=" << sigma << " m=" << m);
      Check(text, set);
    }
}

TEST_P(FdrSearchTest, CollisionsOnlyVerificationRejects) {
  // The filter sees 8 characters and 4 bits of the one before them: these
  // differ from the text only in the high bits of that character, further
  // left, or in a character the hash key shares with a longer pattern.
  const std::string text =
      std::string("\x10") + "ABCDEFGH" + "xyzABCDEFGH" + std::string(1, '\0') + "Q";
  const std::vector<TPatternList> sets = {
      {std::string("\x20") + "ABCDEFGH", std::string("\x10") + "ABCDEFGH"},
      {"wyzABCDEFGH", "xyzABCDEFGH", "yzABCDEFGH", "ABCDEFGH", "BCDEFGH"},
      {std::string(1, '\0'), "Q", std::string("\0Q", 2), std::string("\xff", 1), "H"},
  };
  for (const TPatternList& set : sets) Check(text, set);
}

TEST_P(FdrSearchTest, ShortTextsAndBothEnds) {
  const TPatternList set = {"a", "ab", "abcabcabc", "cab", "bca", std::string(20, 'c'), "c"};
  for (const std::string& text :
       {std::string(), std::string("a"), std::string("ab"), std::string("abcabcabc"),
        std::string("cabcabcabcabcab"), std::string(37, 'c') + "ab"})
    Check(text, set);
}

TEST_P(FdrSearchTest, NoReadPastTheText) {
  TRandom random(99);
  for (std::size_t n = 0; n <= 40; ++n) {
    const std::string bytes = test::RandomText(random, static_cast<int32_t>(n), 4);
    const test::TGuardedText text(bytes);
    ASSERT_TRUE(text.Valid());
    TPatternList set = {"A", "BA", "ABCD", "DCBADCBAD"};
    if (n >= 3) set.push_back(bytes.substr(n - 3));
    if (n >= 1) set.push_back(bytes.substr(0, 1));
    Check(text.View(), set);
  }
}

TEST_P(FdrSearchTest, RefusesEmptySetsAndPatterns) {
  TMultiHitList hits;
  EXPECT_FALSE(GetParam().Routine("abc", {}, &hits));
  EXPECT_FALSE(GetParam().Routine("abc", {"a", ""}, &hits));
  EXPECT_TRUE(hits.empty());
}

INSTANTIATE_TEST_SUITE_P(Fdr, FdrSearchTest, testing::ValuesIn(kRoutines),
                         [](const testing::TestParamInfo<TFdrCase>& entry) {
                           return entry.param.Name;
                         });

}  // namespace
}  // namespace mb
