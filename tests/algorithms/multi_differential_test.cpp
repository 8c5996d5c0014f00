// Every multi-pattern entry, specified and extended, against a naive oracle:
// the hit lists,
// sorted by position and pattern number as the run sorts them, must be equal.
// Random pattern sets over every alphabet size (the full byte range, codes 0
// and 1 included) with repeated patterns, patterns of different lengths,
// texts shorter than the shortest pattern and empty texts; and the exhaustive
// small space of all pairs of short patterns over two letters against all
// short texts, where the shift rules of the skipping searches are tested on
// every overlap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <span>
#include <string>
#include <tuple>

#include "algorithms/kind_registry.h"
#include "algorithms/multi_catalogue.h"
#include "guarded_text.h"
#include "oracle.h"

namespace mb {
namespace {

constexpr int kShiftAnd = 4;

// Entries 0..8 are the specified catalogue's, the rest the extended one's.
std::span<const TExtendedEntry> Extended() {
  return DescribeKind(kMultiKind).Extended;
}
int EntryCount() {
  return kMultiAlgorithmCount + static_cast<int>(Extended().size());
}
const TExtendedEntry* ExtendedEntry(int entry) {
  if (entry < kMultiAlgorithmCount) return nullptr;
  return &Extended()[static_cast<std::size_t>(entry - kMultiAlgorithmCount)];
}

std::string EntryName(int entry) {
  if (entry < kMultiAlgorithmCount) return "Entry" + std::to_string(entry);
  std::string name;
  for (const char c : std::string(ExtendedEntry(entry)->Name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

bool ByPositionThenPattern(const TTreffer& a, const TTreffer& b) {
  return std::tie(a.Position, a.PatternIndex) < std::tie(b.Position, b.PatternIndex);
}

// Every occurrence of every pattern, sorted.
TMultiHitList OracleHits(const std::string& text, const TPatternList& patterns) {
  TMultiHitList hits;
  for (std::size_t p = 0; p < patterns.size(); ++p)
    for (const int32_t s : test::NaiveOccurrences(text, patterns[p]))
      hits.push_back({static_cast<int32_t>(p), s});
  std::sort(hits.begin(), hits.end(), ByPositionThenPattern);
  return hits;
}

std::size_t TotalLength(const TPatternList& patterns) {
  std::size_t total = 0;
  for (const std::string& p : patterns) total += p.size();
  return total;
}

// The text's length and the patterns, letters as they are, other codes as \code.
std::string Describe(const std::string& text, const TPatternList& patterns) {
  std::string s = "n=" + std::to_string(text.size()) + " patterns:";
  for (const std::string& p : patterns) {
    s += ' ';
    for (const char c : p) {
      if (c >= 'A' && c <= 'Z') {
        s += c;
      } else {
        s += '\\';
        s += std::to_string(static_cast<unsigned char>(c));
      }
    }
  }
  return s;
}

class MultiEntry : public ::testing::TestWithParam<int> {
 protected:
  // Whether the entry takes the set: Multiple Shift-And holds 32 characters
  // in all; an extended entry refuses lengths outside its range and every
  // set on a processor without its instructions.
  bool Takes(const TPatternList& patterns) const {
    const TExtendedEntry* e = ExtendedEntry(GetParam());
    if (e == nullptr) return GetParam() != kShiftAnd || TotalLength(patterns) <= 32;
    return std::all_of(patterns.begin(), patterns.end(),
                       [e](const std::string& p) { return TakesLength(*e, p.size()); });
  }

  bool Run(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) const {
    const TExtendedEntry* e = ExtendedEntry(GetParam());
    if (e == nullptr)
      return ExecuteMultiAlgorithm(text, patterns, static_cast<uint8_t>(GetParam()), hits);
    return RunMultiRoutine(e->Multi, text, patterns, hits, nullptr);
  }

  // Runs the entry with and without a list and checks the contract: the
  // oracle's hits behind what the list held before, or a refusal that
  // appends nothing.
  void Check(std::string_view text, const TPatternList& patterns) {
    TMultiHitList hits = {{-7, -7}};  // entries only append
    const bool ran = Run(text, patterns, &hits);
    ASSERT_EQ(ran, Takes(patterns)) << Describe(std::string(text), patterns);
    ASSERT_EQ(hits.front(), (TTreffer{-7, -7}));
    hits.erase(hits.begin());
    std::sort(hits.begin(), hits.end(), ByPositionThenPattern);
    const TMultiHitList expected = ran ? OracleHits(std::string(text), patterns) : TMultiHitList{};
    ASSERT_EQ(hits, expected) << Describe(std::string(text), patterns);
    ASSERT_EQ(Run(text, patterns, nullptr), ran);
  }
};

// A random set: count patterns over the alphabet, all of one length or of
// lengths 1 .. maxLength, some cut out of the text (so that there are hits),
// some repeating an earlier one.
TPatternList RandomSet(TRandom& random, const std::string& text, int32_t sigma, int32_t count,
                       int32_t maxLength, bool sameLength) {
  const int32_t common = 1 + static_cast<int32_t>(random.Below(maxLength));
  TPatternList patterns;
  for (int32_t p = 0; p < count; ++p) {
    const int32_t m = sameLength ? common : 1 + static_cast<int32_t>(random.Below(maxLength));
    const uint32_t kind = random.Below(4);
    if (kind == 0 && p > 0) {
      patterns.push_back(patterns[random.Below(static_cast<uint32_t>(p))]);
    } else if (kind == 1 && text.size() >= static_cast<std::size_t>(m)) {
      patterns.push_back(text.substr(random.Below(static_cast<uint32_t>(text.size()) - m + 1), m));
    } else {
      patterns.push_back(test::RandomText(random, m, sigma));
    }
  }
  return patterns;
}

TEST_P(MultiEntry, WorkedExamples) {
  Check("", {"A"});
  Check("", {"AB", "B"});
  Check("AB", {"ABC", "ABD"});
  Check("AB", {"ABC", "B"});  // shorter than one pattern only
  Check("AAAA", {"AA", "AA"});
  Check("ABCC", {"ABC", "BC", "C"});
  Check("AAAA", {"A", "AA", "AA"});
  Check("AABABBAAB", {"AAB", "ABB"});
  Check("ABCBCABC", {"ABC", "BC"});
  Check("ABCABCA", {"ABC", "BCA"});
  Check("CABAB", {"AB", "CAB"});
  Check("XXXXABC", {"ABC", "BCA"});
  Check("xyz", {"ABC", "BCA"});       // no character of any pattern
  Check("AaAa", {"Aa", "aA", "AA"});  // codes 32 apart share Wu-Manber hashes
  Check(std::string("\x00\x01\x00\x01\xff\x00", 6),
        {std::string("\x00\x01", 2), std::string("\xff\x00", 2), std::string(1, '\0')});
  // Multiple Shift-And at the word's width and just beyond it.
  const std::string a(40, 'A');
  Check(a, {std::string(32, 'A')});
  Check(a, {std::string(16, 'A'), std::string(16, 'A')});
  Check(a, {std::string(16, 'A'), std::string(17, 'A')});
  Check(a, {std::string(33, 'A')});
}

TEST_P(MultiEntry, RandomSetsOverEveryAlphabet) {
  TRandom random(424242u + static_cast<uint32_t>(GetParam()));
  for (const int32_t sigma : {2, 4, 20, 254, test::kAllBytes}) {
    for (int round = 0; round < 120; ++round) {
      // Mostly sets that Multiple Shift-And accepts, every third one large.
      const bool large = round % 3 == 0;
      const int32_t count = 1 + static_cast<int32_t>(random.Below(large ? 50 : 6));
      const int32_t maxLength = 1 + static_cast<int32_t>(random.Below(large ? 30 : 6));
      const int32_t n = round % 10 == 0 ? static_cast<int32_t>(random.Below(4))
                                        : static_cast<int32_t>(random.Below(500));
      const std::string text = test::RandomText(random, n, sigma);
      Check(text, RandomSet(random, text, sigma, count, maxLength, round % 2 == 0));
      if (HasFatalFailure()) return;
    }
  }
}

// Texts longer than the first stretch the searches sample before choosing
// how to read the rest (the first 1024 characters or windows), so that every
// arrangement they may choose reads real text: small and large alphabets,
// few and many patterns.
TEST_P(MultiEntry, RandomSetsPastTheSampledStart) {
  TRandom random(777u + static_cast<uint32_t>(GetParam()));
  for (const int32_t sigma : {2, 4, 20, 254}) {
    for (int round = 0; round < 8; ++round) {
      const int32_t count = round % 2 == 0 ? 3 : 20;
      const int32_t maxLength = round < 4 ? 8 : 20;
      const std::string text = test::RandomText(random, 3000 + 500 * round, sigma);
      Check(text, RandomSet(random, text, sigma, count, maxLength, round % 4 < 2));
      if (HasFatalFailure()) return;
    }
  }
}

// Runs of one letter and periodic texts: long matches, many overlaps, and the
// shortest shifts.
TEST_P(MultiEntry, PeriodicTexts) {
  for (const char* unit : {"A", "AB", "AAB", "ABAABA"}) {
    std::string text;
    while (text.size() < 200) text += unit;
    for (std::size_t m = 1; m <= 25; m += 4) {
      std::string broken = text.substr(0, m);
      broken.back() = 'C';
      Check(text, {text.substr(0, m), text.substr(1, m + 2), broken, text.substr(2, 1)});
      Check(text, {text.substr(0, m), text.substr(0, m)});
      if (HasFatalFailure()) return;
    }
  }
}

// Patterns around and beyond 255 characters, where the shift tables change
// their entry type, with windows far longer than any table of first
// characters, and occurrences that end at the text's last character.
TEST_P(MultiEntry, LongPatterns) {
  TRandom random(99u + static_cast<uint32_t>(GetParam()));
  for (const int32_t sigma : {4, 20, test::kAllBytes}) {
    const std::string text = test::RandomText(random, 6000, sigma);
    for (const int32_t m : {255, 256, 257, 400}) {
      // Cut from the text (at its end too), and one that occurs nowhere.
      TPatternList patterns = {text.substr(100, m), text.substr(text.size() - m),
                               text.substr(3000, m + 20), std::string(m, '\x01')};
      Check(text, patterns);
      if (HasFatalFailure()) return;
    }
  }
}

// Every pair of patterns of length 1 .. 3 over {A, B} against every text up
// to length 7.
TEST_P(MultiEntry, ExhaustivePairsOverTwoLetters) {
  std::vector<std::string> words;
  for (int m = 1; m <= 3; ++m)
    for (uint32_t bits = 0; bits < (1u << m); ++bits) words.push_back(test::TwoLetterWord(bits, m));
  for (const std::string& first : words)
    for (const std::string& second : words)
      for (int n = 0; n <= 7; ++n)
        for (uint32_t bits = 0; bits < (1u << n); ++bits) {
          Check(test::TwoLetterWord(bits, n), {first, second});
          if (HasFatalFailure()) return;
        }
}

// Large sets of mixed lengths (1 to 40, a few long ones), with repeats and
// patterns that are prefixes and suffixes of others, over the byte range
// too: the set sizes where the filters' tables fill up.
TEST_P(MultiEntry, LargeSetsOfMixedLengths) {
  TRandom random(5150u + static_cast<uint32_t>(GetParam()));
  for (const int32_t sigma : {2, 4, 20, test::kAllBytes}) {
    for (const int32_t count : {1, 10, 100, 1000}) {
      const std::string text = test::RandomText(random, 4000, sigma);
      TPatternList patterns = RandomSet(random, text, sigma, count, 40, false);
      for (int32_t p = 0; p + 2 < count; p += 7) {
        const std::string& base = patterns[static_cast<std::size_t>(p)];
        patterns[static_cast<std::size_t>(p) + 1] = base.substr(0, (base.size() + 1) / 2);
        patterns[static_cast<std::size_t>(p) + 2] = base.substr(base.size() / 2);
      }
      if (count >= 100) patterns[3] = text.substr(text.size() - 120);
      Check(text, patterns);
      if (HasFatalFailure()) return;
    }
  }
}

// Texts that end just before an unreadable page, with occurrences ending at
// the last character: no read past the text's end.
TEST_P(MultiEntry, NoReadPastTheTextsEnd) {
  TRandom random(6060u + static_cast<uint32_t>(GetParam()));
  for (const int32_t sigma : {2, 20, test::kAllBytes})
    for (int32_t n = 0; n <= 140; n += n < 40 ? 1 : 17) {
      const std::string text = test::RandomText(random, n, sigma);
      TPatternList patterns = RandomSet(random, text, sigma, 6, 12, false);
      for (const std::size_t m : {1u, 3u, 8u, 17u})
        if (text.size() >= m) patterns.push_back(text.substr(text.size() - m));
      const test::TGuardedText guarded(text);
      Check(guarded.View(), patterns);
      if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Multi, MultiEntry, ::testing::Range(0, EntryCount()),
                         [](const ::testing::TestParamInfo<int>& entry) {
                           return EntryName(entry.param);
                         });

}  // namespace
}  // namespace mb
