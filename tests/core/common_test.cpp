// The shared helpers: random texts, hit-list comparisons, sorted lists and texts.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/hits.h"
#include "core/random.h"
#include "core/sorted_list.h"

namespace mb {
namespace {

TEST(RandomText, MatchesTheGeneratorStepByStep) {
  // Values worked out by hand from state * 134775813 + 1 and the upper 32 bits of state * n.
  TRandom random(7);
  std::string s;
  CreateRandomText(20, 4, s, random);
  EXPECT_EQ(s, "ADBCAAACCADCBBCCAACD");
  EXPECT_EQ(random.State(), 3934927075u);

  random.Seed(123);
  CreateRandomText(5, 254, s, random);
  EXPECT_EQ(s, std::string("\xdc\x16\xde\xdb\x52", 5));
  EXPECT_EQ(random.State(), 1361929348u);
}

TEST(RandomText, BulkFillEqualsSingleDraws) {
  // The interleaved fill of long texts must give the very texts and the final
  // state of one draw per character.
  for (int32_t len : {0, 1, 15, 31, 32, 33, 100, 1000, 4097}) {
    for (int32_t sigma : {2, 20, 151, 254, 400}) {
      TRandom bulk(99u + static_cast<uint32_t>(len)), single(99u + static_cast<uint32_t>(len));
      std::string text;
      CreateRandomText(len, sigma, text, bulk);
      std::string expected;
      for (int32_t i = 0; i < len; ++i)
        expected += static_cast<char>(
            (single.Below(static_cast<uint32_t>(sigma)) + (sigma > 150 ? 2u : 65u)) & 0xFF);
      ASSERT_EQ(text, expected) << "len=" << len << " sigma=" << sigma;
      ASSERT_EQ(bulk.State(), single.State());
    }
  }
}

TEST(RandomText, LengthZeroGivesEmptyTextAndDrawsNothing) {
  TRandom random(5);
  std::string s = "old";
  CreateRandomText(0, 20, s, random);
  EXPECT_EQ(s, "");
  EXPECT_EQ(random.State(), 5u);
  CreateRandomText(-3, 20, s, random);
  EXPECT_EQ(s, "");
}

TEST(RandomText, AlphabetCodes) {
  struct Case {
    int32_t sigma, low, high;
  };
  for (const Case c : {Case{2, 65, 66}, Case{150, 65, 214}, Case{151, 2, 152}, Case{254, 2, 255}}) {
    TRandom random(1);
    std::string s;
    CreateRandomText(200000, c.sigma, s, random);
    std::array<int, 256> seen{};
    for (unsigned char ch : s) ++seen[ch];
    for (int code = 0; code < 256; ++code)
      EXPECT_EQ(seen[code] > 0, code >= c.low && code <= c.high)
          << "sigma " << c.sigma << " code " << code;
  }
}

TEST(RandomText, AlphabetsBeyond254Wrap) {
  TRandom random(3);
  std::string s;
  CreateRandomText(2560000, 256, s, random);
  std::array<int, 256> seen{};
  for (unsigned char ch : s) ++seen[ch];
  for (int count : seen) EXPECT_NEAR(count, 10000, 600);

  // sigma 400: codes 2..145 are hit by two draws each, all others by one.
  CreateRandomText(4000000, 400, s, random);
  seen.fill(0);
  for (unsigned char ch : s) ++seen[ch];
  for (int code = 0; code < 256; ++code)
    EXPECT_NEAR(seen[code], (code >= 2 && code <= 145) ? 20000 : 10000, 900) << code;
}

TEST(HitLists, Comparisons) {
  const TPositionList a = {1, 2, 3}, b = {1, 2, 3}, reordered = {2, 1, 3}, shorter = {1, 2}, empty;
  EXPECT_TRUE(CompareHitLists(nullptr, nullptr));
  EXPECT_FALSE(CompareHitLists(&empty, nullptr));
  EXPECT_FALSE(CompareHitLists(nullptr, &empty));
  EXPECT_TRUE(CompareHitLists(&a, &b));
  EXPECT_FALSE(CompareHitLists(&a, &reordered));
  EXPECT_FALSE(CompareHitLists(&a, &shorter));

  const TMultiHitList m1 = {{0, 5}, {1, 5}}, m2 = {{1, 5}, {0, 5}};
  EXPECT_TRUE(CompareMultiHitLists(&m1, &m1));
  EXPECT_FALSE(CompareMultiHitLists(&m1, &m2));

  const TApproxHitList x1 = {{4, 1}}, x2 = {{4, 2}};
  EXPECT_FALSE(CompareApproxHitLists(&x1, &x2));
  EXPECT_TRUE(CompareApproxHitLists(&x2, &x2));
}

TEST(HitLists, CompareTrefferOrdersByPositionThenPattern) {
  const TTreffer p5i2{2, 5}, p5i3{3, 5}, p4i9{9, 4};
  EXPECT_EQ(CompareTreffer(p5i2, p5i3), -1);
  EXPECT_EQ(CompareTreffer(p5i3, p5i2), 1);
  EXPECT_EQ(CompareTreffer(p5i2, p4i9), 1);
  EXPECT_EQ(CompareTreffer(p5i2, p5i2), 0);
}

TEST(SortedList, InsertSortedAndMedian) {
  TIntArray list = {1, 3, 3, 5};
  InsertSorted(list, 3);
  EXPECT_EQ(list, (TIntArray{1, 3, 3, 3, 5}));
  InsertSorted(list, -4);
  InsertSorted(list, 9);
  EXPECT_EQ(list, (TIntArray{-4, 1, 3, 3, 3, 5, 9}));
  TIntArray empty;
  InsertSorted(empty, 7);
  EXPECT_EQ(empty, TIntArray{7});

  EXPECT_EQ(MedianOf({1, 2, 3, 4}), 3);
  EXPECT_EQ(MedianOf({7}), 7);
  EXPECT_EQ(MedianOf({}), 0);
}

TEST(Format, Duration) {
  struct Case {
    bool isShort;
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {false, 0, "0 Sekunde(n)"},
      {false, 59, "59 Sekunde(n)"},
      {false, 60, "1 Minute(n), 00 Sekunde(n)"},
      {false, 83, "1 Minute(n), 23 Sekunde(n)"},
      {false, 3599, "59 Minute(n), 59 Sekunde(n)"},
      {false, 3600, "1 Stunde(n), 00 Minute(n)"},
      {false, 86399, "23 Stunde(n), 59 Minute(n)"},
      {false, 86400, "24 Stunden"},
      {false, 3 * 86400 + 23 * 3600 + 59 * 60 + 59, "95 Stunden"},
      {false, 4 * 86400, "4 Tage"},
      {true, 61, "01 Minuten"},
      {true, 59, "59 Sekunde(n)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(c.isShort, c.seconds), c.text) << c.seconds;
}

TEST(Format, ByteSize) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 Byte; "},
      {1024, "1024 Byte; "},
      {1025, "1 KiB; "},
      {1536, "2 KiB; "},
      {1048576, "1024 KiB; "},
      {102400LL * 19 * 20 * 5, "186 MiB; "},
      {1073741824, "1024 MiB; "},
      {1073741825, "1 GiB; "},
      {9999LL << 30, "9999 GiB; "},
      {10000LL << 30, "1.000E+04 GiB; "},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(Format, TextSizeName) {
  EXPECT_EQ(TextSizeName(10240), "10kb");
  EXPECT_EQ(TextSizeName(102400), "100kb");
  EXPECT_EQ(TextSizeName(1048576), "1mb");
  EXPECT_EQ(TextSizeName(10485760), "10mb");
  EXPECT_EQ(TextSizeName(52428800), "50mb");
  EXPECT_EQ(TextSizeName(12345), "50mb");
}

}  // namespace
}  // namespace mb
