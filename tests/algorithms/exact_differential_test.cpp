// Every exact catalogue entry, specified and extended, against the naive
// oracle: random texts over every alphabet size the program uses (and the full
// byte range), worked examples, the exhaustive small space of all short texts
// over two letters, and texts that end just before an unreadable page.

#include <gtest/gtest.h>

#include <cctype>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/exact_catalogue.h"
#include "algorithms/kind_registry.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

// Entries 0..13 are the specified catalogue's, the rest the extended one's.
std::span<const TExtendedEntry> Extended() {
  return DescribeKind(kSimpleKind).Extended;
}
int EntryCount() {
  return kSimpleAlgorithmCount + static_cast<int>(Extended().size());
}

// Whether an entry takes a pattern of length m; others must be refused.
bool Accepts(int entry, std::size_t m) {
  if (entry >= kSimpleAlgorithmCount) {
    const TExtendedEntry& e = Extended()[static_cast<std::size_t>(entry - kSimpleAlgorithmCount)];
    const bool supported = e.Supported == nullptr || e.Supported();
    return supported && m >= static_cast<std::size_t>(e.MinM) &&
           m <= static_cast<std::size_t>(e.MaxM);
  }
  if (entry == 11 || entry == 12) return m <= 32;
  if (entry == 13) return m <= 62;
  return true;
}

// Runs an entry; whether it ran. An extended entry's result must be the
// leftmost hit, 0 for none.
bool RunEntry(int entry, std::string_view text, std::string_view pattern, TPositionList* hits) {
  if (entry < kSimpleAlgorithmCount)
    return ExecuteSimpleAlgorithm(text, pattern, static_cast<uint8_t>(entry), hits);
  const TExtendedEntry& e = Extended()[static_cast<std::size_t>(entry - kSimpleAlgorithmCount)];
  const int32_t first = e.Exact(text, pattern, hits);
  if (first >= 0) {
    const TPositionList oracle = test::NaiveOccurrences(text, pattern);
    EXPECT_EQ(first, oracle.empty() ? 0 : oracle.front()) << e.Name;
  }
  return first >= 0;
}

std::string EntryName(int entry) {
  if (entry < kSimpleAlgorithmCount) return "Entry" + std::to_string(entry);
  std::string name;
  for (const char c :
       std::string(Extended()[static_cast<std::size_t>(entry - kSimpleAlgorithmCount)].Name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

class ExactEntry : public ::testing::TestWithParam<int> {
 protected:
  // Runs the entry and checks the contract: same hits as the oracle, the
  // leftmost as result, or a refusal that appends nothing.
  void Check(std::string_view text, std::string_view pattern) {
    const int entry = GetParam();
    TPositionList hits = {-7};  // entries only append
    const bool ran = RunEntry(entry, text, pattern, &hits);
    ASSERT_EQ(ran, Accepts(entry, pattern.size())) << "m=" << pattern.size();
    TPositionList expected = {-7};
    if (ran) {
      const TPositionList oracle = test::NaiveOccurrences(text, pattern);
      expected.insert(expected.end(), oracle.begin(), oracle.end());
    }
    ASSERT_EQ(hits, expected) << "n=" << text.size() << " m=" << pattern.size();
    // Without a list the entry must run just the same.
    ASSERT_EQ(RunEntry(entry, text, pattern, nullptr), ran);
  }
};

TEST_P(ExactEntry, WorkedExamples) {
  Check("AAAA", "AA");
  Check("", "A");
  Check("AB", "ABC");
  Check("ABCAB", "ABCAB");
  Check("ABAB", "B");
  Check(std::string("\x80\xff\x80\xff\x00\x01", 6), std::string("\xff\x80", 2));
  Check(std::string("\x00\x01\x00\x01\x00", 5), std::string("\x00\x01\x00", 3));
  Check(std::string(100, 'A'), std::string(33, 'A'));
  Check(std::string(100, 'A'), std::string(63, 'A'));
}

// Random texts over every alphabet size the program uses (above 254 the codes
// wrap and include 0 and 1) and over the full byte range. Patterns are short
// but for every fourth (every one over bytes), which may run past the limits
// of 32 and 62 characters.
TEST_P(ExactEntry, RandomTextsOverEveryAlphabet) {
  struct TAlphabet {
    int32_t sigma;
    int rounds;
    uint32_t maxN, shortM, longM;
  };
  std::vector<TAlphabet> alphabets;
  for (const int32_t sigma : {2, 3, 4, 8, 20, 64, 150, 151, 254, 256, 400})
    alphabets.push_back({sigma, 40, 600, 12, 80});
  alphabets.push_back({test::kAllBytes, 200, 400, 70, 70});
  TRandom random(20261216u + static_cast<uint32_t>(GetParam()));
  for (const TAlphabet& a : alphabets) {
    SCOPED_TRACE(testing::Message() << "sigma " << a.sigma);
    for (int round = 0; round < a.rounds; ++round) {
      const int32_t n = static_cast<int32_t>(random.Below(a.maxN));
      const int32_t m = 1 + static_cast<int32_t>(random.Below(round % 4 == 0 ? a.longM : a.shortM));
      const std::string text = test::RandomText(random, n, a.sigma);
      std::string pattern = test::RandomText(random, m, a.sigma);
      // Often take the pattern from the text, so that there are hits to find.
      if (round % 2 == 1 && n >= m) pattern = text.substr(random.Below(n - m + 1), m);
      Check(text, pattern);
      if (HasFatalFailure()) return;
    }
  }
}

// Runs of one letter and periodic texts are the worst cases of shift tables.
TEST_P(ExactEntry, PeriodicTextsAndPatterns) {
  for (const char* unit : {"A", "AB", "AAB", "ABAABA"}) {
    std::string text;
    while (text.size() < 300) text += unit;
    for (std::size_t m = 1; m <= 70; m += 3) {
      Check(text, text.substr(0, m));
      Check(text, text.substr(1, m));
      std::string broken = text.substr(0, m);
      broken.back() = 'C';
      Check(text, broken);
      if (HasFatalFailure()) return;
    }
  }
}

// Every text up to length 9 over {A, B} against every pattern up to length 4.
TEST_P(ExactEntry, ExhaustiveOverTwoLetters) {
  for (int m = 1; m <= 4; ++m)
    for (uint32_t p = 0; p < (1u << m); ++p)
      for (int n = 0; n <= 9; ++n)
        for (uint32_t t = 0; t < (1u << n); ++t) {
          Check(test::TwoLetterWord(t, n), test::TwoLetterWord(p, m));
          if (HasFatalFailure()) return;
        }
}

// Long patterns (up to 300) at the end of texts that end before an unreadable
// page, at every length around the vector widths: no entry reads past the end.
TEST_P(ExactEntry, NoReadPastTheTextsEnd) {
  TRandom random(20261217u + static_cast<uint32_t>(GetParam()));
  for (const int32_t sigma : {2, 4, 20, test::kAllBytes})
    for (int32_t n = 0; n <= 300; n += n < 70 ? 1 : 23) {
      const std::string text = test::RandomText(random, n, sigma);
      const test::TGuardedText guarded(text);
      ASSERT_TRUE(guarded.Valid());
      for (const int32_t m : {1, 2, 3, 4, 5, 8, 9, 16, 17, 31, 32, 33, 63, 64, 65, 128, 300}) {
        if (m <= n) Check(guarded.View(), text.substr(static_cast<std::size_t>(n - m)));
        Check(guarded.View(), test::RandomText(random, m, sigma));
        if (HasFatalFailure()) return;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ExactEntry, ::testing::Range(0, EntryCount()),
                         [](const ::testing::TestParamInfo<int>& entry) {
                           return EntryName(entry.param);
                         });

TEST(ExactCatalogue, IndicesOutsideTheCatalogueDoNotRun) {
  TPositionList hits;
  EXPECT_FALSE(ExecuteSimpleAlgorithm("AAAA", "A", 14, &hits));
  EXPECT_FALSE(ExecuteSimpleAlgorithm("AAAA", "A", 255, &hits));
  EXPECT_TRUE(hits.empty());
}

TEST(ExactCatalogue, EmptyPatternIsRefused) {
  TPositionList hits;
  for (int entry = 0; entry < kSimpleAlgorithmCount; ++entry)
    EXPECT_FALSE(ExecuteSimpleAlgorithm("AAAA", "", static_cast<uint8_t>(entry), &hits));
  EXPECT_TRUE(hits.empty());
}

TEST(ExactCatalogue, Tables) {
  EXPECT_STREQ(SimpleAlgorithmNames[1], "Naiver Algorithmus");
  EXPECT_STREQ(SimpleAlgorithmNames[13], "BNDM");
  EXPECT_EQ(SimpleAlgorithmColors[1], (TColor{255, 255, 255}));
  EXPECT_EQ(SimpleAlgorithmColors[7], (TColor{166, 202, 240}));
  EXPECT_EQ(SimpleLineColors[11], (TColor{0, 128, 0}));
  EXPECT_EQ(SimpleMarkers[9], 2);
}

}  // namespace
}  // namespace mb
