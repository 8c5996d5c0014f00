// The packed (SIMD) searches against the naive oracle: every alphabet size
// and pattern length the brief of a packed scan can get wrong (block ends,
// the reloaded last block, the filter's strides and chains), refusals, and
// texts that end just before an unreadable page at every tail length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithms/packed_epsm.h"
#include "algorithms/packed_first_last.h"
#include "algorithms/packed_ssef.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

using TRoutine = int32_t (*)(std::string_view, std::string_view, TPositionList*);

struct TPackedCase {
  const char* Name;
  TRoutine Routine;
  bool (*Supported)();
  std::size_t Shortest;
};

const TPackedCase kRoutines[] = {
    {"FirstLastAvx2", PackedFirstLastAvx2Search, PackedFirstLastAvx2Supported, 1},
    {"FirstLastSse2", PackedFirstLastSse2Search, PackedFirstLastSse2Supported, 1},
    {"Epsm", EpsmSearch, EpsmSupported, 1},
    {"EpsmAvx2", EpsmAvx2Search, EpsmAvx2Supported, 1},
    {"Ssef", SsefSearch, SsefSupported, 16},
};

class PackedSearch : public testing::TestWithParam<TPackedCase> {
 protected:
  void SetUp() override {
    if (!GetParam().Supported()) GTEST_SKIP() << "processor lacks the instruction set";
  }

  // The hit list (appended to a non-empty list) and the result with and
  // without a list against the oracle, or the refusal for a refused length.
  void Check(std::string_view text, std::string_view pattern) const {
    const TPackedCase& r = GetParam();
    TPositionList hits = {-7};
    const int32_t result = r.Routine(text, pattern, &hits);
    if (pattern.size() < r.Shortest) {
      ASSERT_EQ(result, -1) << "m=" << pattern.size();
      ASSERT_EQ(hits, TPositionList{-7});
      return;
    }
    TPositionList expected = {-7};
    const TPositionList oracle = test::NaiveOccurrences(text, pattern);
    expected.insert(expected.end(), oracle.begin(), oracle.end());
    ASSERT_EQ(hits, expected) << "n=" << text.size() << " m=" << pattern.size();
    ASSERT_EQ(result, oracle.empty() ? 0 : oracle.front());
    ASSERT_EQ(r.Routine(text, pattern, nullptr), result);
  }
};

TEST_P(PackedSearch, RandomTextsAndPatterns) {
  TRandom random(20240611);
  for (const int32_t sigma : {2, 4, 20, test::kAllBytes}) {
    const std::string text = test::RandomText(random, 3000, sigma);
    for (int m = 1; m <= 300; m += (m < 40 ? 1 : 13)) {
      const auto cut = static_cast<std::size_t>(random.Below(static_cast<uint32_t>(3001 - m)));
      Check(text, text.substr(cut, static_cast<std::size_t>(m)));
      Check(text, test::RandomText(random, m, sigma));
    }
  }
}

TEST_P(PackedSearch, OverlapsAndBothEnds) {
  // Periodic texts give overlapping occurrences, including at the first and
  // the last window, and candidates in every lane of a block.
  for (const std::size_t n : {std::size_t{15}, std::size_t{64}, std::size_t{517}}) {
    const std::string as(n, 'a');
    std::string abab;
    while (abab.size() < n) abab += "ab";
    for (std::size_t m = 1; m <= std::min<std::size_t>(n, 70); ++m) {
      Check(as, std::string(m, 'a'));
      Check(abab, abab.substr(0, m));
      Check(abab, abab.substr(1, m));
    }
  }
}

TEST_P(PackedSearch, NulAndHighBytes) {
  std::string text = std::string(40, '\0') + std::string(40, '\xff');
  text += text;
  for (const std::size_t m : {1u, 2u, 3u, 5u, 16u, 17u, 33u, 40u, 41u, 80u})
    for (std::size_t cut = 0; cut + m <= text.size(); cut += 7) Check(text, text.substr(cut, m));
  Check(text, std::string("\0\xff", 2));
}

TEST_P(PackedSearch, TextsShorterThanThePatternAndEmpty) {
  Check("", "a");
  Check("", std::string(20, 'a'));
  Check(std::string(19, 'a'), std::string(20, 'a'));
  Check(std::string(31, 'b'), std::string(32, 'b'));
}

// Every text length around the vector widths, with the pattern placed at the
// text's end (and once more at its start), in a text whose last byte is
// followed by an unreadable page: any load past the end faults.
TEST_P(PackedSearch, NoReadPastTheEnd) {
  TRandom random(7);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 140; ++n) lengths.push_back(n);
  for (const std::size_t n : {255u, 256u, 257u, 300u, 511u, 512u, 513u}) lengths.push_back(n);
  for (const std::size_t n : lengths) {
    for (const int32_t sigma : {2, test::kAllBytes}) {
      const std::string bytes = test::RandomText(random, static_cast<int32_t>(n), sigma);
      const test::TGuardedText guarded(bytes);
      ASSERT_TRUE(guarded.Valid());
      for (const std::size_t m :
           {1u, 2u, 3u, 4u, 5u, 8u, 15u, 16u, 17u, 20u, 31u, 32u, 33u, 48u, 63u, 64u, 65u, 100u}) {
        if (m <= n) {
          Check(guarded.View(), bytes.substr(n - m));
          Check(guarded.View(), bytes.substr(0, m));
        } else {
          Check(guarded.View(), std::string(m, 'A'));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Routines, PackedSearch, testing::ValuesIn(kRoutines),
                         [](const testing::TestParamInfo<TPackedCase>& param) {
                           return std::string(param.param.Name);
                         });

TEST(PackedSupport, RefusesWithoutTheInstructionSet) {
  // Where the processor lacks a set, its routine refuses every pattern.
  TPositionList hits;
  if (!PackedFirstLastAvx2Supported()) {
    EXPECT_EQ(PackedFirstLastAvx2Search("aa", "a", &hits), -1);
  }
  if (!EpsmAvx2Supported()) {
    EXPECT_EQ(EpsmAvx2Search("aa", "a", &hits), -1);
  }
  if (!EpsmSupported()) {
    EXPECT_EQ(EpsmSearch("aa", "a", &hits), -1);
  }
  EXPECT_TRUE(hits.empty());
  // The AVX2 entries need the sets their SSE counterparts use as well.
  if (EpsmAvx2Supported()) {
    EXPECT_TRUE(EpsmSupported());
  }
}

}  // namespace
}  // namespace mb
