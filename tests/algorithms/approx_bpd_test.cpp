// The bit-parallel diagonal search against the edit-distance oracle on each
// of its paths: the whole pattern in one word (every k), pieces packed
// several to a word and one to a word, pieces too short for their error
// count (the whole text verified); hits reached by inserting text characters
// after the pattern's end, hits at the text's first and last position, and
// texts that end right before an unreadable page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithms/approx_bpd.h"
#include "algorithms/approx_catalogue.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

using test::RandomText;

void ExpectOracleHits(std::string_view text, std::string_view pattern, int32_t k) {
  SCOPED_TRACE(testing::Message() << "n=" << text.size() << " m=" << pattern.size() << " k=" << k);
  const test::TGuardedText guarded(text);
  ASSERT_TRUE(guarded.Valid());
  const TApproxHitList want = test::ApproxOracleHits(text, pattern, k);
  TApproxHitList got;
  const int32_t first = ApproxBPD(guarded.View(), pattern, k, &got, kErrorsAbsolute);
  ASSERT_TRUE(got == want) << "got  " << ApproxHitsText(&got) << "\nwant " << ApproxHitsText(&want);
  EXPECT_EQ(first, want.empty() ? 0 : want.front().Position);
  EXPECT_EQ(ApproxBPD(guarded.View(), pattern, k, nullptr, kErrorsAbsolute), first);
}

// The pattern with about one substitution in six characters, then some
// inserted characters, so that a hit's least error count differs from k.
std::string Mutated(TRandom& random, std::string piece, int32_t sigma) {
  for (std::size_t e = 0; e <= piece.size() / 6; ++e)
    piece[random.Below(static_cast<uint32_t>(piece.size()))] = RandomText(random, 1, sigma)[0];
  piece.insert(random.Below(static_cast<uint32_t>(piece.size())), RandomText(random, 1, sigma));
  return piece;
}

TEST(ApproxBPD, EveryPathOverEveryAlphabet) {
  TRandom random(9901u);
  // m (k + 2) <= 64 takes one word; beyond, pieces (m 64, k 3: four exact
  // pieces, two to a word; k 16: six pieces with 2 errors, one to a word);
  // m 9, k 8: pieces of 4 with 4 errors, the whole text verified.
  for (int32_t sigma : {2, 4, 20, test::kAllBytes}) {
    for (int32_t m : {1, 2, 5, 8, 9, 13, 21, 32, 63, 64, 65, 129, 400}) {
      SCOPED_TRACE(testing::Message() << "sigma " << sigma);
      const std::string pattern = RandomText(random, m, sigma);
      const auto gap = static_cast<int32_t>(m / 2 + 30);
      const std::string text = Mutated(random, pattern, sigma) + RandomText(random, gap, sigma) +
                               Mutated(random, pattern, sigma) + RandomText(random, gap, sigma) +
                               pattern;
      std::vector<int32_t> ks = {0, 1, 3, m / 4, m / 2, m - 1};
      if (m <= 9)
        for (int32_t k = 2; k < m; ++k) ks.push_back(k);
      for (int32_t k : ks) {
        if (k >= m) continue;
        ExpectOracleHits(text, pattern, k);
        ExpectOracleHits(RandomText(random, 2 * m + 30, sigma), pattern, k);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(ApproxBPD, WorkedExamples) {
  struct TCase {
    std::string Text, Pattern;
    int32_t K;
    TApproxHitList Hits;
  };
  const TCase cases[] = {
      {"", "AB", 1, {}},
      {"A", "ABC", 1, {}},  // shorter than m - k
      {"A", "AB", 1, {{1, 1}}},
      // Inserted characters after the pattern's end: hits that the diagonals
      // beyond m - k carry.
      {"ABX", "AB", 1, {{1, 1}, {2, 0}, {3, 1}}},
      {"ABCDXY", "ABCD", 2, {{2, 2}, {3, 1}, {4, 0}, {5, 1}, {6, 2}}},
      // The same with pieces: m 40, k 2 takes two pieces with one error each.
      {std::string(40, 'A') + "XY",
       std::string(40, 'A'),
       2,
       {{38, 2}, {39, 1}, {40, 0}, {41, 1}, {42, 2}}},
  };
  for (const TCase& c : cases) {
    TApproxHitList got;
    const test::TGuardedText guarded(c.Text);
    ApproxBPD(guarded.View(), c.Pattern, c.K, &got, kErrorsAbsolute);
    EXPECT_TRUE(got == c.Hits) << c.Text << " " << c.Pattern << ": " << ApproxHitsText(&got);
    ExpectOracleHits(c.Text, c.Pattern, c.K);
  }
}

TEST(ApproxBPD, BoundKindsAndRefusals) {
  const std::string text = "ABCABDABXABC";
  TApproxHitList got;
  ApproxBPD(text, "ABCABCABCA", 30, &got, kErrorsPercent);  // k = 3
  EXPECT_TRUE(got == test::ApproxOracleHits(text, "ABCABCABCA", 3));
  EXPECT_FALSE(got.empty());
  for (const auto& [value, kind] :
       {std::pair{3, kErrorsAbsolute}, {-1, kErrorsAbsolute}, {100, kErrorsPercent}}) {
    got = {{-7, -7}};
    EXPECT_EQ(ApproxBPD(text, "ABC", value, &got, kind), -1) << value;
    EXPECT_TRUE(got == TApproxHitList({{-7, -7}}));
  }
}

}  // namespace
}  // namespace mb
