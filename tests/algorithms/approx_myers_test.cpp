// Myers' bit-vector search against the edit-distance oracle: one word and
// blocks of 64 rows (m on both sides of every block boundary up to the
// longest pattern), error counts from 0 to m - 1 so that the cut-off drops
// and readmits blocks, hits at the text's first and last position, and texts
// that end right before an unreadable page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/approx_myers.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

using test::RandomText;

// Runs the search on a guarded copy of text and compares the hits, the
// result and the search without a list with the oracle's.
void ExpectOracleHits(std::string_view text, std::string_view pattern, int32_t k,
                      TApproxRoutine routine = ApproxMyers) {
  SCOPED_TRACE(testing::Message() << "n=" << text.size() << " m=" << pattern.size() << " k=" << k);
  const test::TGuardedText guarded(text);
  ASSERT_TRUE(guarded.Valid());
  const TApproxHitList want = test::ApproxOracleHits(text, pattern, k);
  TApproxHitList got;
  const int32_t first = routine(guarded.View(), pattern, k, &got, kErrorsAbsolute);
  ASSERT_TRUE(got == want) << "got  " << ApproxHitsText(&got) << "\nwant " << ApproxHitsText(&want);
  EXPECT_EQ(first, want.empty() ? 0 : want.front().Position);
  EXPECT_EQ(routine(guarded.View(), pattern, k, nullptr, kErrorsAbsolute), first);
}

// The pattern with about one edit in eight characters.
std::string Mutated(TRandom& random, std::string piece, int32_t sigma) {
  const auto edits = static_cast<int32_t>(piece.size() / 8 + 1);
  for (int32_t e = 0; e < edits && piece.size() > 1; ++e) {
    const std::size_t at = random.Below(static_cast<uint32_t>(piece.size()));
    if (random.Below(2) == 0)
      piece.erase(at, 1);
    else
      piece[at] = RandomText(random, 1, sigma)[0];
  }
  return piece;
}

// A mutated copy of the pattern at the start, another in the middle of
// random text and the pattern itself at the end.
std::string TextWithCopies(TRandom& random, const std::string& pattern, int32_t sigma) {
  const auto gap = static_cast<int32_t>(pattern.size() / 2 + 20);
  return Mutated(random, pattern, sigma) + RandomText(random, gap, sigma) +
         Mutated(random, pattern, sigma) + RandomText(random, gap, sigma) + pattern;
}

TEST(ApproxMyers, OneWordAndBlocksOverEveryAlphabet) {
  TRandom random(6401u);
  for (int32_t sigma : {2, 4, 20, test::kAllBytes}) {
    for (int32_t m : {1, 2, 3, 7, 12, 31, 63, 64, 65, 127, 128, 129, 200, 400}) {
      SCOPED_TRACE(testing::Message() << "sigma " << sigma);
      const std::string pattern = RandomText(random, m, sigma);
      const std::string copies = TextWithCopies(random, pattern, sigma);
      const std::string plain = RandomText(random, 2 * m + 40, sigma);
      std::vector<int32_t> ks = {0, m / 8, m / 4, m / 2, m - 1};
      if (m <= 12)
        for (int32_t k = 1; k < m; ++k) ks.push_back(k);
      for (int32_t k : ks) {
        ExpectOracleHits(copies, pattern, k);
        ExpectOracleHits(plain, pattern, k);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Long texts are read in several segments at once, each starting its column
// before its first reported position: copies of the pattern every few hundred
// characters put hits on both sides of every segment boundary. The lanes run
// in vector registers where the processor has AVX2 and in scalar ones
// always with the scalar entry point.
TEST(ApproxMyers, LongTextsReadInSegments) {
  TRandom random(4096u);
  for (int32_t sigma : {2, 20}) {
    for (int32_t m : {1, 5, 33, 64}) {
      const std::string pattern = RandomText(random, m, sigma);
      std::string text;
      while (text.size() < 30000)
        text += RandomText(random, 150, sigma) + Mutated(random, pattern, sigma);
      for (int32_t k : {0, m / 4, m / 2, m - 1}) {
        ExpectOracleHits(text, pattern, k);
        ExpectOracleHits(text, pattern, k, ApproxMyersScalar);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// One letter repeated: every block stays active and the scores climb and fall
// across block boundaries together.
TEST(ApproxMyers, PeriodicTexts) {
  for (const char* unit : {"A", "AB", "AAB"}) {
    std::string text;
    while (text.size() < 300) text += unit;
    for (int32_t m : {63, 64, 65, 127, 128, 129}) {
      std::string pattern = text.substr(1, static_cast<std::size_t>(m));
      pattern[static_cast<std::size_t>(m / 2)] = 'X';
      for (int32_t k : {0, 1, m / 3, m - 1}) {
        ExpectOracleHits(text, pattern, k);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(ApproxMyers, ShortAndEmptyTexts) {
  struct TCase {
    std::string Text, Pattern;
    int32_t K;
    TApproxHitList Hits;
  };
  const std::string a65(65, 'A'), a70(70, 'A');
  const TCase cases[] = {
      {"", "AB", 1, {}},
      {"A", "ABC", 1, {}},  // shorter than m - k
      {"A", "AB", 1, {{1, 1}}},
      {"ABX", "AB", 1, {{1, 1}, {2, 0}, {3, 1}}},  // an inserted character after the end
      {a65, a70, 4, {}},                           // two blocks, shorter than m - k
      {a65, a70, 5, {{65, 5}}},
  };
  for (const TCase& c : cases) {
    TApproxHitList got;
    const test::TGuardedText guarded(c.Text);
    ApproxMyers(guarded.View(), c.Pattern, c.K, &got, kErrorsAbsolute);
    EXPECT_TRUE(got == c.Hits) << c.Text.size() << " " << c.Pattern << ": " << ApproxHitsText(&got);
    ExpectOracleHits(c.Text, c.Pattern, c.K);
  }
}

TEST(ApproxMyers, BoundKindsAndRefusals) {
  const std::string text = "ABCABDABXABC";
  // 30 percent of m = 10 is k = 3; k >= m and negative bounds are refused.
  TApproxHitList got;
  ApproxMyers(text, "ABCABCABCA", 30, &got, kErrorsPercent);
  EXPECT_TRUE(got == test::ApproxOracleHits(text, "ABCABCABCA", 3));
  EXPECT_FALSE(got.empty());
  for (const auto& [value, kind] : {std::pair{3, kErrorsAbsolute},
                                    {-1, kErrorsAbsolute},
                                    {100, kErrorsPercent},
                                    {1, kErrorsAbsolute}}) {
    const std::string pattern = value == 1 ? "" : "ABC";
    got = {{-7, -7}};
    EXPECT_EQ(ApproxMyers(text, pattern, value, &got, kind), -1) << value;
    EXPECT_TRUE(got == TApproxHitList({{-7, -7}}));
  }
}

}  // namespace
}  // namespace mb
