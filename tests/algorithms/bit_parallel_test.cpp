// The mask tables of the bit-parallel search, pinned on small patterns and at
// the word boundaries, and the result of the three routines (leftmost
// occurrence, 0, or -1 for a refused pattern) against the naive oracle. Their
// hit lists are checked with every other exact entry in the differential test.

#include <gtest/gtest.h>

#include <string>

#include "algorithms/bit_parallel.h"
#include "oracle.h"

namespace mb {
namespace {

TEST(BitParallelTables, MasksOfABAB) {
  const TShiftOrMasks shiftOr = ShiftOrTable("ABAB");
  EXPECT_EQ(shiftOr.Masks['A'], ~0b0101u);
  EXPECT_EQ(shiftOr.Masks['B'], ~0b1010u);
  EXPECT_EQ(shiftOr.Masks['C'], ~0u);
  EXPECT_EQ(shiftOr.Lim, ~0b0111u);  // bits 3 .. 31

  const TMasks32 shiftAnd = ShiftAndTable("ABAB");
  EXPECT_EQ(shiftAnd['A'], 0b0101u);
  EXPECT_EQ(shiftAnd['B'], 0b1010u);
  EXPECT_EQ(shiftAnd['C'], 0u);

  // Reversed: bit 0 belongs to the last character.
  const TMasks32 bndm = BNDMTable("ABAC");
  EXPECT_EQ(bndm['A'], 0b1010u);
  EXPECT_EQ(bndm['B'], 0b0100u);
  EXPECT_EQ(bndm['C'], 0b0001u);
  const TMasks64 bndm64 = BNDMTable64("ABAC");
  EXPECT_EQ(bndm64['A'], 0b1010u);
  EXPECT_EQ(bndm64['C'], 0b0001u);
}

TEST(BitParallelTables, WordBoundaries) {
  // Codes 0 and 255 index the tables like any other.
  const std::string p32 = std::string(1, '\xff') + std::string(30, 'B') + std::string(1, '\0');
  EXPECT_EQ(ShiftOrTable(p32).Lim, 0x80000000u);
  EXPECT_EQ(ShiftOrTable(p32).Masks[0], 0x7fffffffu);
  EXPECT_EQ(ShiftOrTable("A").Lim, ~0u);
  EXPECT_EQ(ShiftAndTable(p32)[0], 0x80000000u);
  EXPECT_EQ(ShiftAndTable(p32)[255], 1u);
  EXPECT_EQ(BNDMTable(p32)[255], 0x80000000u);
  EXPECT_EQ(BNDMTable(p32)[0], 1u);

  const std::string p62 = std::string(1, '\xff') + std::string(60, 'B') + std::string(1, '\0');
  const TMasks64 masks = BNDMTable64(p62);
  EXPECT_EQ(masks[255], uint64_t{1} << 61);
  EXPECT_EQ(masks[0], 1u);
  EXPECT_EQ(masks['B'], ((uint64_t{1} << 61) - 1) & ~uint64_t{1});
}

using TRoutine = int32_t (*)(std::string_view, std::string_view, TPositionList*);

struct TRoutineCase {
  const char* Name;
  TRoutine Routine;
  std::size_t Longest;
};

constexpr TRoutineCase kRoutines[] = {
    {"ShiftOr", ShiftOrSearch, 32}, {"ShiftAnd", ShiftAndSearch, 32}, {"BNDM", BNDMSearch, 62}};

void CheckResult(const std::string& text, const std::string& pattern) {
  const TPositionList oracle = test::NaiveOccurrences(text, pattern);
  for (const TRoutineCase& r : kRoutines) {
    TPositionList hits = {-7};
    const int32_t result = r.Routine(text, pattern, &hits);
    if (pattern.size() > r.Longest) {
      ASSERT_EQ(result, -1) << r.Name << " m=" << pattern.size();
      ASSERT_EQ(hits, TPositionList{-7}) << r.Name;
    } else {
      ASSERT_EQ(result, oracle.empty() ? 0 : oracle.front())
          << r.Name << " n=" << text.size() << " m=" << pattern.size();
      ASSERT_EQ(r.Routine(text, pattern, nullptr), result) << r.Name;
    }
  }
}

TEST(BitParallelSearch, ResultAtTheRefusalBoundaries) {
  const std::string text = std::string(1, 'C').append(100, 'A');
  for (std::size_t m : {1u, 31u, 32u, 33u, 61u, 62u, 63u, 64u, 101u}) {
    CheckResult(text, std::string(m, 'A'));
    CheckResult(text, std::string(1, 'C').append(m - 1, 'A'));
    CheckResult(text.substr(0, 20), std::string(m, 'A'));  // text shorter than pattern
  }
}

TEST(BitParallelSearch, ResultIsTheLeftmostOccurrence) {
  TRandom random(4242u);
  for (int32_t sigma : {2, 4, 20, 254, 256}) {
    for (int round = 0; round < 150; ++round) {
      const int32_t n = static_cast<int32_t>(random.Below(300));
      const int32_t m = 1 + static_cast<int32_t>(random.Below(round % 3 == 0 ? 70 : 10));
      const std::string text =
          sigma == 256 ? test::RandomBytes(random, n) : test::RandomString(random, n, sigma);
      std::string pattern =
          sigma == 256 ? test::RandomBytes(random, m) : test::RandomString(random, m, sigma);
      if (round % 2 == 1 && n >= m) pattern = text.substr(random.Below(n - m + 1), m);
      CheckResult(text, pattern);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace mb
