// Knuth-Morris-Pratt: the failure table against its definition, and the
// sentinel-based search on inputs that hold the default sentinel codes.

#include <gtest/gtest.h>

#include <string>

#include "algorithms/kmp.h"
#include "oracle.h"

namespace mb {
namespace {

// next[i] by definition: the largest k < i such that s[1 .. k-1] is a suffix
// of s[1 .. i-1] and s[k] differs from s[i]; 0 when there is none.
TIntArray NextByDefinition(const std::string& s) {
  const auto length = static_cast<int32_t>(s.size());
  TIntArray next(s.size() + 1, 0);
  for (int32_t i = 1; i <= length; ++i) {
    for (int32_t k = i - 1; k >= 1; --k) {
      if (s.compare(0, k - 1, s, i - k, k - 1) == 0 && s[k - 1] != s[i - 1]) {
        next[i] = k;
        break;
      }
    }
  }
  return next;
}

TEST(KmpNextTable, WorkedExamples) {
  const struct {
    std::string s;
    TIntArray next;  // entries 0 .. L
  } cases[] = {
      {"A", {0, 0}},
      {"ABAB", {0, 0, 1, 0, 1}},
      {"AAAA", {0, 0, 0, 0, 0}},
      {"abcabcacab", {0, 0, 1, 1, 0, 1, 1, 0, 5, 0, 1}},
      {std::string("A\0", 2), {0, 0, 1}},  // one character and a code-0 sentinel
  };
  for (const auto& c : cases) EXPECT_EQ(KMPNextTable(c.s), c.next) << c.s;
}

TEST(KmpNextTable, MatchesTheDefinition) {
  // Every string up to length 10 over two letters, then random ones over three.
  for (int length = 1; length <= 10; ++length) {
    for (uint32_t bits = 0; bits < (1u << length); ++bits) {
      std::string s;
      for (int i = 0; i < length; ++i) s += (bits >> i & 1) ? 'B' : 'A';
      ASSERT_EQ(KMPNextTable(s), NextByDefinition(s)) << s;
    }
  }
  TRandom random(5);
  for (int round = 0; round < 300; ++round) {
    const std::string s = test::RandomString(random, 1 + static_cast<int32_t>(random.Below(40)), 3);
    ASSERT_EQ(KMPNextTable(s), NextByDefinition(s)) << s;
  }
}

// Texts with the codes 0 and 1 force other sentinels; texts with all 256 codes
// (or patterns with every code but the one free in the text) leave none, and
// the search must fall back to bound tests. Hits at the text's end are the
// ones a wrong sentinel would lose or invent.
TEST(KmpUnrolledSearch, TextsHoldingTheSentinelCodes) {
  std::string every_code;
  for (int c = 0; c < 256; ++c) every_code += static_cast<char>(c);
  std::string all_but_7 = every_code;
  all_but_7.erase(7, 1);
  const std::string zero_one(std::string("\x00\x01", 2));

  const struct {
    const char* what;
    std::string text, pattern;
  } cases[] = {
      {"code 0 in text, code 1 in pattern", std::string("\x00\x01\xff\x00\x01", 5), zero_one},
      {"pattern is code 1 only", std::string("\x01\x02\x01\x01", 4), std::string("\x01", 1)},
      {"code 255 around the sentinels", std::string("\xff\x00\xff\x01\xff", 5),
       std::string("\xff", 1)},
      {"all codes in text", every_code + zero_one + every_code + zero_one, zero_one},
      {"all codes, pattern at both ends", zero_one + every_code + zero_one, zero_one},
      {"all codes, absent pattern", every_code + every_code, std::string("\x05\x04", 2)},
      {"pattern holds every code free in the text",
       "x" + all_but_7 + all_but_7.substr(0, 99) + all_but_7, all_but_7},
      {"pattern holds all codes", every_code + every_code, every_code},
  };
  for (const auto& c : cases) {
    TPositionList hits;
    const int32_t first = KMPUnrolledSearch(c.text, c.pattern, &hits);
    const TPositionList expected = test::NaiveOccurrences(c.text, c.pattern);
    EXPECT_EQ(hits, expected) << c.what;
    EXPECT_EQ(first, expected.empty() ? 0 : expected.front()) << c.what;
  }
}

// Random inputs over small alphabets that include 0, 1 and 255, so that hits
// are frequent and both the chosen sentinels and the fallback are used.
TEST(KmpUnrolledSearch, RandomTextsOverSentinelCodes) {
  const std::string alphabets[] = {std::string("\x00\x01", 2), std::string("\x00\x01\xff", 3),
                                   std::string("\x01\xff", 2)};
  TRandom random(31);
  for (const std::string& alphabet : alphabets) {
    for (int round = 0; round < 300; ++round) {
      auto draw = [&](int32_t length) {
        std::string s;
        for (int32_t i = 0; i < length; ++i)
          s += alphabet[random.Below(static_cast<uint32_t>(alphabet.size()))];
        return s;
      };
      std::string text = draw(static_cast<int32_t>(random.Below(200)));
      // Every third text also holds all 256 codes, which leaves no sentinel.
      if (round % 3 == 0)
        for (int c = 0; c < 256; ++c)
          text.insert(random.Below(static_cast<uint32_t>(text.size()) + 1), 1,
                      static_cast<char>(c));
      const std::string pattern = draw(1 + static_cast<int32_t>(random.Below(6)));
      TPositionList hits;
      KMPUnrolledSearch(text, pattern, &hits);
      ASSERT_EQ(hits, test::NaiveOccurrences(text, pattern)) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace mb
