// Boyer-Moore family: the shift tables, which the hit lists cannot pin down
// (a table that shifts too little still finds every occurrence), and the
// searches on windows that agree with the pattern in their last eight
// characters (compared as one word) but not before them.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "algorithms/boyer_moore.h"
#include "oracle.h"

namespace mb {
namespace {

// d[j] by definition: the smallest shift s >= 1 that keeps pattern positions
// j + 1 .. m in agreement with the shifted pattern (where it still covers
// them) and does not bring the mismatched character back under position j.
TIntArray GoodSuffixByDefinition(const std::string& p) {
  const auto m = static_cast<int32_t>(p.size());
  TIntArray d(p.size() + 1, m);
  for (int32_t j = 1; j <= m; ++j) {
    for (int32_t s = 1; s <= m; ++s) {
      bool fits = s >= j || p[j - s - 1] != p[j - 1];
      for (int32_t q = j + 1; q <= m && fits; ++q) fits = q <= s || p[q - s - 1] == p[q - 1];
      if (fits) {
        d[j] = s;
        break;
      }
    }
  }
  return d;
}

TEST(BoyerMooreGoodSuffixTable, WorkedExamples) {
  const struct {
    std::string pattern;
    TIntArray d;  // entries 0 .. m
  } cases[] = {
      {"A", {1, 1}},
      {"ANPANMAN", {8, 6, 6, 6, 6, 6, 3, 8, 1}},
      {"ABAB", {4, 2, 2, 4, 1}},
      {"AAAA", {4, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(GoodSuffixTable(c.pattern), c.d) << c.pattern;
}

TEST(BoyerMooreGoodSuffixTable, MatchesTheDefinition) {
  // Every pattern up to length 10 over two letters, then random ones over three and 256.
  for (int m = 1; m <= 10; ++m) {
    for (uint32_t bits = 0; bits < (1u << m); ++bits) {
      std::string p;
      for (int i = 0; i < m; ++i) p += (bits >> i & 1) ? 'B' : 'A';
      ASSERT_EQ(GoodSuffixTable(p), GoodSuffixByDefinition(p)) << p;
    }
  }
  TRandom random(11);
  for (int round = 0; round < 300; ++round) {
    const int32_t m = 1 + static_cast<int32_t>(random.Below(60));
    const std::string p =
        round % 2 == 0 ? test::RandomString(random, m, 3) : test::RandomBytes(random, m);
    ASSERT_EQ(GoodSuffixTable(p), GoodSuffixByDefinition(p)) << p;
  }
}

// Expected table: the default for every code and the listed exceptions.
TCharTable Expected(int32_t fallback, const std::map<char, int32_t>& entries) {
  TCharTable table;
  table.fill(fallback);
  for (const auto& [c, shift] : entries) table[static_cast<unsigned char>(c)] = shift;
  return table;
}

TEST(BoyerMooreShiftTables, WorkedExamples) {
  TCharTable table;
  BadCharTable("ANPANMAN", table);
  EXPECT_EQ(table, Expected(8, {{'A', 1}, {'M', 2}, {'N', 0}, {'P', 5}}));
  HorspoolTable("ANPANMAN", table);  // the last character counts only at its earlier places
  EXPECT_EQ(table, Expected(8, {{'A', 1}, {'M', 2}, {'N', 3}, {'P', 5}}));
  QuickSearchTable("ANPANMAN", table);
  EXPECT_EQ(table, Expected(9, {{'A', 2}, {'M', 3}, {'N', 1}, {'P', 6}}));

  // m = 1, with a code above 127 to catch a signed index.
  const std::string high("\xe9", 1);
  BadCharTable(high, table);
  EXPECT_EQ(table, Expected(1, {{'\xe9', 0}}));
  HorspoolTable(high, table);
  EXPECT_EQ(table, Expected(1, {}));
  QuickSearchTable(high, table);
  EXPECT_EQ(table, Expected(2, {{'\xe9', 1}}));
}

// Texts of long runs of one letter broken by another: many windows agree with
// the pattern in the word of their last eight characters, and the first
// windows have fewer than seven characters before their end.
TEST(BoyerMooreSearches, WindowsAgreeingInTheirLastEightCharacters) {
  using TSearch = int32_t (*)(std::string_view, std::string_view, TPositionList*);
  const TSearch searches[] = {BoyerMooreSearch, BoyerMooreUnrolledSearch, QuickSearch,
                              HorspoolUnrolledSearch};
  // Runs of A with a B before each, described by their lengths.
  const auto runs = [](std::initializer_list<std::size_t> lengths, bool leadingB) {
    std::string s;
    for (const std::size_t length : lengths) {
      if (leadingB || !s.empty()) s += 'B';
      s.append(length, 'A');
    }
    return s;
  };
  const std::string texts[] = {runs({40}, false), runs({30, 9}, true), runs({7, 8, 0, 20}, false),
                               runs({1, 17, 16, 0}, false)};
  for (const std::size_t k : {0u, 1u, 6u, 7u, 8u, 9u, 15u, 16u, 17u}) {
    const std::string patterns[] = {runs({k}, true), runs({k + 1}, false), runs({k, 0}, true)};
    for (const std::string& pattern : patterns) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << "pattern " << pattern << " text " << text);
        const TPositionList expected = test::NaiveOccurrences(text, pattern);
        for (const TSearch search : searches) {
          TPositionList hits;
          EXPECT_EQ(search(text, pattern, &hits), expected.empty() ? 0 : expected.front());
          EXPECT_EQ(hits, expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace mb
