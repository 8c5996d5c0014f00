// The approximate entries, the catalogue's four and the extended ones, against
// an independent oracle (the full edit-distance column, without cut-off) on
// random texts over alphabets of 2, 4, 20 and 256 characters, every bound
// kind, the refusals, and worked examples that pin the hits exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_dp.h"
#include "algorithms/approx_filter.h"
#include "algorithms/approx_nfa.h"
#include "algorithms/kind_registry.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

using test::ApproxOracleHits;
using test::RandomText;

constexpr TApproxRoutine kRoutines[4] = {ApproxDP, ApproxNFA, ApproxFilterDP, ApproxFilterNFA};

bool IsNFAEntry(int entry) {
  return entry == 1 || entry == 3;
}

// Runs every entry with (errorValue, kind), which must give k errors
// (k = -1: the case is refused by all), and checks the hit lists against
// expected, the results and the refusals.
void CheckEntries(std::string_view text, const std::string& pattern, int32_t errorValue,
                  uint8_t kind, int32_t k, const TApproxHitList& expected) {
  for (int entry = 0; entry < kApproxAlgorithmCount; ++entry) {
    SCOPED_TRACE(testing::Message() << "entry " << entry << " n=" << text.size()
                                    << " m=" << pattern.size() << " k=" << k);
    const bool refused = k < 0 || (IsNFAEntry(entry) && pattern.size() > 32);
    TApproxHitList hits = {{-7, -7}};  // entries only append
    const bool ran =
        ExecuteApproxAlgorithm(text, pattern, errorValue, static_cast<uint8_t>(entry), &hits, kind);
    ASSERT_EQ(ran, !refused);
    TApproxHitList want = {{-7, -7}};
    if (ran) want.insert(want.end(), expected.begin(), expected.end());
    ASSERT_TRUE(hits == want) << "got  " << ApproxHitsText(&hits) << "\nwant "
                              << ApproxHitsText(&want);

    // DP and NFA return the first hit's end position, the filters 0.
    int32_t result = -1;
    if (!refused) result = entry >= 2 || expected.empty() ? 0 : expected.front().Position;
    ASSERT_EQ(kRoutines[entry](text, pattern, errorValue, nullptr, kind), result);
  }
  // Extended entries return the first hit's end position, 0 for none.
  for (const TExtendedEntry& e : DescribeKind(kApproxKind).Extended) {
    SCOPED_TRACE(testing::Message()
                 << e.Name << " n=" << text.size() << " m=" << pattern.size() << " k=" << k);
    const bool refused = k < 0 || !TakesLength(e, pattern.size());
    TApproxHitList hits = {{-7, -7}};
    const int32_t first = e.Approx(text, pattern, errorValue, &hits, kind);
    TApproxHitList want = {{-7, -7}};
    if (!refused) want.insert(want.end(), expected.begin(), expected.end());
    ASSERT_TRUE(hits == want) << "got  " << ApproxHitsText(&hits) << "\nwant "
                              << ApproxHitsText(&want);
    const int32_t result = refused ? -1 : expected.empty() ? 0 : expected.front().Position;
    ASSERT_EQ(first, result);
    ASSERT_EQ(e.Approx(text, pattern, errorValue, nullptr, kind), result);
  }
}

void CheckAgainstOracle(const std::string& text, const std::string& pattern, int32_t k) {
  CheckEntries(text, pattern, k, kErrorsAbsolute, k, ApproxOracleHits(text, pattern, k));
}

// A piece of text with a few random substitutions, insertions and deletions,
// so that the pattern occurs with a moderate number of errors.
std::string MutatedPiece(TRandom& random, const std::string& text, int32_t m, int32_t sigma) {
  std::string piece = text.substr(random.Below(static_cast<uint32_t>(text.size() - m + 1)), m);
  const int32_t edits = static_cast<int32_t>(random.Below(static_cast<uint32_t>(m / 4 + 2)));
  for (int32_t e = 0; e < edits && !piece.empty(); ++e) {
    const std::size_t at = random.Below(static_cast<uint32_t>(piece.size()));
    const std::string c = RandomText(random, 1, sigma);
    switch (random.Below(3)) {
      case 0:
        piece[at] = c[0];
        break;
      case 1:
        piece.insert(at, c);
        break;
      default:
        if (piece.size() > 1) piece.erase(at, 1);
        break;
    }
  }
  return piece;
}

TEST(ApproxEntries, RandomCasesOverEveryAlphabet) {
  TRandom random(31415u);
  for (int32_t sigma : {2, 4, 20, test::kAllBytes}) {
    for (int round = 0; round < 160; ++round) {
      // Mostly short patterns (every k), some up to 64 (both sides of the NFA
      // limit), a few up to 400 (DP entries only).
      int32_t m = 1 + static_cast<int32_t>(random.Below(12));
      if (round % 4 == 1) m = 1 + static_cast<int32_t>(random.Below(64));
      if (round % 16 == 3) m = 65 + static_cast<int32_t>(random.Below(336));
      // Texts from empty through shorter than the pattern to several times longer.
      const int32_t n = static_cast<int32_t>(random.Below(static_cast<uint32_t>(3 * m + 60)));
      const std::string text = RandomText(random, n, sigma);
      const std::string pattern = round % 2 == 1 && n >= m ? MutatedPiece(random, text, m, sigma)
                                                           : RandomText(random, m, sigma);
      const auto mm = static_cast<int32_t>(pattern.size());
      std::vector<int32_t> ks;
      if (mm <= 12) {
        for (int32_t k = 0; k < mm; ++k) ks.push_back(k);
      } else {
        ks = {0, mm - 1, static_cast<int32_t>(random.Below(static_cast<uint32_t>(mm))), mm / 10,
              mm * 3 / 10};
      }
      for (int32_t k : ks) {
        CheckAgainstOracle(text, pattern, k);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Runs of one letter and periodic texts: many overlapping hits, long
// stretches of passing windows for the filters.
TEST(ApproxEntries, PeriodicTexts) {
  for (const char* unit : {"A", "AB", "AAB", "ABCABD"}) {
    std::string text;
    while (text.size() < 120) text += unit;
    for (std::size_t m : {1u, 2u, 5u, 17u, 32u, 33u, 70u}) {
      std::string pattern = text.substr(1, m);
      pattern[pattern.size() / 2] = 'X';
      for (int32_t k : {0, 1, static_cast<int32_t>(m / 3), static_cast<int32_t>(m - 1)}) {
        if (k >= static_cast<int32_t>(m)) continue;
        CheckAgainstOracle(text, pattern, k);
        CheckAgainstOracle(text, text.substr(3, m), k);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Hits at the text's first and last characters, texts shorter than m - k,
// and texts that end just before an unreadable page: every k of short
// patterns, and patterns around the 64-bit word's width.
TEST(ApproxEntries, TextEdgesAndShortTexts) {
  TRandom random(8086u);
  for (int32_t sigma : {2, 4, 20, test::kAllBytes}) {
    for (const int32_t m : {1, 2, 3, 5, 9, 31, 32, 33, 63, 64, 65, 127, 128, 129}) {
      const std::string pattern = RandomText(random, m, sigma);
      std::vector<int32_t> ks = {0, m - 1, m / 2, m / 4};
      for (int32_t k : ks) {
        for (const int32_t n : {0, 1, std::max(0, m - k - 1), m - k, m, m + 1}) {
          const std::string text = RandomText(random, n, sigma);
          const test::TGuardedText guarded(text);
          CheckEntries(guarded.View(), pattern, k, kErrorsAbsolute, k,
                       ApproxOracleHits(text, pattern, k));
          if (HasFatalFailure()) return;
        }
        // The pattern itself at the very start and the very end.
        const std::string text = pattern + RandomText(random, 2 * m + 7, sigma) + pattern;
        const test::TGuardedText guarded(text);
        CheckEntries(guarded.View(), pattern, k, kErrorsAbsolute, k,
                     ApproxOracleHits(text, pattern, k));
        if (HasFatalFailure()) return;
      }
    }
  }
}

struct TWorkedCase {
  const char* What;
  std::string Text;
  std::string Pattern;
  int32_t ErrorValue;
  uint8_t Kind;
  TApproxHitList Hits;
};

TEST(ApproxEntries, WorkedExamples) {
  const TWorkedCase cases[] = {
      {"text shorter than the pattern", "A", "AB", 1, kErrorsAbsolute, {{1, 1}}},
      {"best substring longer than the pattern", "ABXCD", "ABCD", 1, kErrorsAbsolute, {{5, 1}}},
      {"30 percent of m = 3 is k = 0", "XABCABCX", "ABC", 30, kErrorsPercent, {{4, 0}, {7, 0}}},
      {"no text character in the pattern", "XYZXYZ", "AB", 1, kErrorsAbsolute, {}},
      {"empty text", "", "AB", 1, kErrorsAbsolute, {}},
      {"codes 0 and 255",
       std::string("\x01\xff\x00\xff", 4),
       std::string("\xff\x00", 2),
       1,
       kErrorsAbsolute,
       {{2, 1}, {3, 0}, {4, 1}}},
  };
  for (const TWorkedCase& c : cases) {
    SCOPED_TRACE(c.What);
    const int32_t k = AllowedErrors(c.ErrorValue, c.Pattern.size(), c.Kind);
    CheckEntries(c.Text, c.Pattern, c.ErrorValue, c.Kind, k, c.Hits);
  }
}

// The bound kinds, each run through the dispatcher against the oracle at the
// k it must give; k = -1 means every entry refuses the case.
TEST(ApproxEntries, BoundKinds) {
  struct TBound {
    int32_t Value;
    uint8_t Kind;
    int32_t M;
    int32_t K;
  };
  const TBound bounds[] = {
      {30, kErrorsPercent, 10, 3},
      {30, kErrorsPercent, 3, 0},
      {30, kErrorsPercent, 20, 6},
      {90, kErrorsPercent, 1, 0},
      {90, kErrorsPercent, 10, 9},
      {99, kErrorsPercent, 1, 0},
      {100, kErrorsPercent, 4, -1},
      {-30, kErrorsPercent, 10, -1},
      {INT32_MAX, kErrorsPercent, 400, -1},
      {3, kErrorsAbsolute, 10, 3},
      {0, kErrorsAbsolute, 5, 0},
      {9, kErrorsAbsolute, 10, 9},
      {10, kErrorsAbsolute, 10, -1},
      {-1, kErrorsAbsolute, 5, -1},
      {5, 2, 10, 0},
      {5, 255, 10, 0},
      {5, kErrorsAbsolute, 0, -1},
  };
  TRandom random(2718u);
  const std::string text = test::RandomString(random, 300, 3);
  for (const TBound& b : bounds) {
    SCOPED_TRACE(testing::Message() << "value " << b.Value << " kind " << int{b.Kind});
    ASSERT_EQ(AllowedErrors(b.Value, static_cast<std::size_t>(b.M), b.Kind), b.K);
    std::string pattern = text.substr(100, static_cast<std::size_t>(b.M));
    if (!pattern.empty()) pattern[pattern.size() / 2] = 'A';
    const TApproxHitList oracle =
        b.K >= 0 ? ApproxOracleHits(text, pattern, b.K) : TApproxHitList{};
    CheckEntries(text, pattern, b.Value, b.Kind, b.K, oracle);
  }
}

TEST(ApproxCatalogue, IndicesOutsideTheCatalogueDoNotRun) {
  TApproxHitList hits;
  EXPECT_FALSE(ExecuteApproxAlgorithm("ABAB", "AB", 0, 4, &hits, kErrorsAbsolute));
  EXPECT_FALSE(ExecuteApproxAlgorithm("ABAB", "AB", 0, 255, &hits, kErrorsAbsolute));
  EXPECT_TRUE(hits.empty());
}

TEST(ApproxCatalogue, HitsText) {
  const TApproxHitList hits = {{5, 1}, {6, 0}};
  EXPECT_EQ(ApproxHitsText(&hits), "5 (1), 6 (0), ");
  const TApproxHitList large = {{52428800, 399}};
  EXPECT_EQ(ApproxHitsText(&large), "52428800 (399), ");
  const TApproxHitList empty;
  EXPECT_EQ(ApproxHitsText(&empty), "");
  EXPECT_EQ(ApproxHitsText(nullptr), "");
}

TEST(ApproxCatalogue, Tables) {
  EXPECT_STREQ(ApproxAlgorithmNames[0], "Dynamische Programmierung");
  EXPECT_STREQ(ApproxAlgorithmNames[1], "Simulierung eines NFAs");
  EXPECT_STREQ(ApproxAlgorithmNames[2], "Filter (Zeichen z\u00e4hlen, DP)");
  EXPECT_STREQ(ApproxAlgorithmNames[3], "Filter (Zeichen z\u00e4hlen, NFA)");
  EXPECT_EQ(ApproxAlgorithmColors[0], (TColor{0, 0, 255}));
  EXPECT_EQ(ApproxAlgorithmColors[2], (TColor{166, 202, 240}));
  EXPECT_EQ(ApproxLineColors[3], (TColor{255, 0, 0}));
  EXPECT_EQ(ApproxMarkers[0], 2);
  EXPECT_EQ(ApproxMarkers[3], 3);
}

}  // namespace
}  // namespace mb
