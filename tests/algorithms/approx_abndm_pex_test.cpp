// ABNDM and PEX against the full edit-distance oracle: random and periodic
// texts over alphabets of 2, 4, 20 and 256 characters, every k for short
// patterns, pattern lengths on both sides of the 64-bit rows and of the
// pieces' length limit, occurrences planted at the text's ends, texts that
// end just before an unreadable page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithms/approx_abndm.h"
#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_pex.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

using test::ApproxOracleHits;
using test::RandomText;

struct TRoutine {
  const char* Name;
  TApproxRoutine Run;
};
constexpr TRoutine kRoutines[] = {{"ABNDM", ApproxABNDM}, {"PEX", ApproxPEX}};

// Both routines on text (placed before an unreadable page) with k errors:
// the oracle's hits after the marker, the first hit's position as result,
// and the same result without a list.
void Check(const std::string& text, const std::string& pattern, int32_t k) {
  const test::TGuardedText guarded(text);
  ASSERT_TRUE(guarded.Valid());
  const TApproxHitList expected = ApproxOracleHits(text, pattern, k);
  TApproxHitList want = {{-7, -7}};  // routines only append
  want.insert(want.end(), expected.begin(), expected.end());
  const int32_t result = expected.empty() ? 0 : expected.front().Position;
  for (const TRoutine& r : kRoutines) {
    SCOPED_TRACE(testing::Message()
                 << r.Name << " n=" << text.size() << " m=" << pattern.size() << " k=" << k);
    TApproxHitList hits = {{-7, -7}};
    ASSERT_EQ(r.Run(guarded.View(), pattern, k, &hits, kErrorsAbsolute), result);
    ASSERT_TRUE(hits == want) << "got  " << ApproxHitsText(&hits) << "\nwant "
                              << ApproxHitsText(&want);
    ASSERT_EQ(r.Run(guarded.View(), pattern, k, nullptr, kErrorsAbsolute), result);
  }
}

// A copy of s with a few random substitutions, insertions and deletions.
std::string Mutated(TRandom& random, std::string s, int32_t edits, int32_t sigma) {
  for (int32_t e = 0; e < edits && s.size() > 1; ++e) {
    const std::size_t at = random.Below(static_cast<uint32_t>(s.size()));
    const std::string c = RandomText(random, 1, sigma);
    switch (random.Below(3)) {
      case 0:
        s[at] = c[0];
        break;
      case 1:
        s.insert(at, c);
        break;
      default:
        s.erase(at, 1);
        break;
    }
  }
  return s;
}

// The k values to try for a pattern of length m: all of them for short
// patterns, else the ends, the pieces' and windows' turning points and a
// random one.
std::vector<int32_t> Bounds(TRandom& random, int32_t m) {
  std::vector<int32_t> ks;
  if (m <= 12) {
    for (int32_t k = 0; k < m; ++k) ks.push_back(k);
    return ks;
  }
  ks = {0, 1, 3, m / 4, m / 2 - 1, m / 2, m - 1, static_cast<int32_t>(random.Below(m))};
  if (m > 64) ks.push_back(m - 64);
  if (m > 64) ks.push_back(63);
  return ks;
}

TEST(ApproxAbndmPex, RandomTextsWithPlantedOccurrences) {
  TRandom random(16180u);
  const int32_t lengths[] = {1, 2, 3, 5, 8, 12, 17, 31, 63, 64, 65, 127, 128, 129, 400};
  for (int32_t sigma : {2, 4, 20, test::kAllBytes}) {
    for (int32_t m : lengths) {
      for (int round = 0; round < (m <= 12 ? 6 : 2); ++round) {
        const std::string pattern = RandomText(random, m, sigma);
        // Texts from empty through shorter than m - k to a few times m, with
        // mutated copies of the pattern at the start, inside and at the end.
        const int32_t n = round == 0 ? static_cast<int32_t>(random.Below(m + 1))
                                     : 2 * m + static_cast<int32_t>(random.Below(200));
        std::string text = RandomText(random, n, sigma);
        if (round > 0) {
          const int32_t edits = static_cast<int32_t>(random.Below(m / 4 + 2));
          text = Mutated(random, pattern, edits, sigma) + text.substr(0, n / 2) +
                 Mutated(random, pattern, edits, sigma) + text.substr(n / 2) +
                 Mutated(random, pattern, edits, sigma);
        }
        for (int32_t k : Bounds(random, m)) {
          Check(text, pattern, k);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Runs of one letter and periodic texts: overlapping hits everywhere, pieces
// found at every position, windows that always reach their start.
TEST(ApproxAbndmPex, PeriodicTexts) {
  for (const char* unit : {"A", "AB", "AAB", "ABCABD"}) {
    std::string text;
    while (text.size() < 300) text += unit;
    for (std::size_t m : {1u, 2u, 5u, 17u, 64u, 65u, 130u}) {
      std::string pattern = text.substr(1, m);
      pattern[pattern.size() / 2] = 'X';
      for (int32_t k : {0, 1, static_cast<int32_t>(m / 3), static_cast<int32_t>(m - 1)}) {
        if (k >= static_cast<int32_t>(m)) continue;
        Check(text, pattern, k);
        Check(text, text.substr(3, m), k);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(ApproxAbndmPex, WorkedExamples) {
  struct TCase {
    const char* What;
    std::string Text;
    std::string Pattern;
    int32_t K;
    TApproxHitList Hits;
  };
  const TCase cases[] = {
      {"empty text", "", "ABCD", 1, {}},
      {"text shorter than m - k", "AB", "ABCD", 1, {}},
      {"text of length m - k", "ABC", "ABCD", 1, {{3, 1}}},
      {"hit at the start and the end", "ABCDXXXXABCD", "ABCD", 0, {{4, 0}, {12, 0}}},
      {"inserted character inside", "ABXCD", "ABCD", 1, {{5, 1}}},
      {"duplicate pieces", "XXABABXX", "ABAB", 1, {{5, 1}, {6, 0}, {7, 1}}},
      {"codes 0 and 255",
       std::string("\x01\xff\x00\xff", 4),
       std::string("\xff\x00", 2),
       1,
       {{2, 1}, {3, 0}, {4, 1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(ApproxOracleHits(c.Text, c.Pattern, c.K) == c.Hits);
    Check(c.Text, c.Pattern, c.K);
  }
}

// k outside 0 <= k < m is refused with nothing appended; the percent bound
// gives k through the catalogue's rule.
TEST(ApproxAbndmPex, Bounds) {
  struct TBound {
    int32_t Value;
    uint8_t Kind;
    int32_t Result;
  };
  const TBound bounds[] = {
      {-1, kErrorsAbsolute, -1}, {6, kErrorsAbsolute, -1},
      {100, kErrorsPercent, -1}, {50, kErrorsPercent, 6},  // k = 3: "ABC" ends at 6
      {5, kErrorsAbsolute, 4},                             // k = 5: "A" ends at 4
  };
  for (const TBound& b : bounds) {
    for (const TRoutine& r : kRoutines) {
      SCOPED_TRACE(testing::Message() << r.Name << " value " << b.Value);
      TApproxHitList hits;
      EXPECT_EQ(r.Run("XYZABCDEF", "ABCDEF", b.Value, &hits, b.Kind), b.Result);
      if (b.Result < 0) {
        EXPECT_TRUE(hits.empty());
      }
    }
  }
}

}  // namespace
}  // namespace mb
