// The multi-pattern catalogue: its tables, the dispatcher's refusals and
// error guard, and the order in which each algorithm appends its hits (the
// differential test compares sorted lists only).

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "algorithms/aho_corasick.h"
#include "algorithms/commentz_walter.h"
#include "algorithms/multi_catalogue.h"
#include "algorithms/multi_naive.h"
#include "algorithms/multi_shift_and.h"
#include "algorithms/sbom.h"
#include "algorithms/set_horspool.h"
#include "algorithms/wu_manber.h"

namespace mb {
namespace {

TEST(MultiCatalogue, Tables) {
  EXPECT_STREQ(MultiAlgorithmNames[0], "Naiver Algorithmus");
  EXPECT_STREQ(MultiAlgorithmNames[3], "Advanced AC");
  EXPECT_STREQ(MultiAlgorithmNames[8], "SBOM");
  EXPECT_EQ(MultiAlgorithmColors[0], (TColor{255, 255, 255}));
  EXPECT_EQ(MultiAlgorithmColors[6], (TColor{166, 202, 240}));
  EXPECT_EQ(MultiAlgorithmColors[8], (TColor{255, 128, 0}));
  EXPECT_EQ(MultiLineColors[4], (TColor{0, 128, 0}));
  EXPECT_EQ(MultiLineColors[8], (TColor{255, 0, 0}));
  EXPECT_EQ(MultiMarkers, (std::array<uint8_t, 9>{0, 1, 2, 3, 1, 0, 2, 3, 1}));
}

TEST(MultiCatalogue, RefusalsAppendNothing) {
  TMultiHitList hits;
  EXPECT_FALSE(ExecuteMultiAlgorithm("AAAA", {"A"}, 9, &hits));
  EXPECT_FALSE(ExecuteMultiAlgorithm("AAAA", {"A"}, 255, &hits));
  for (uint8_t entry = 0; entry < kMultiAlgorithmCount; ++entry) {
    EXPECT_FALSE(ExecuteMultiAlgorithm("AAAA", {}, entry, &hits));
    EXPECT_FALSE(ExecuteMultiAlgorithm("AAAA", {"A", ""}, entry, &hits));
  }
  EXPECT_TRUE(hits.empty());
}

// A routine that reports one hit and then runs out of memory.
bool FailsAfterOneHit(std::string_view, const TPatternList&, TMultiHitList* hits) {
  hits->push_back({0, 1});
  throw std::bad_alloc();
}

bool ThrowsNoError(std::string_view, const TPatternList&, TMultiHitList*) {
  throw 42;
}

TEST(MultiCatalogue, ErrorGuardKeepsHitsAndReportsTheMessage) {
  TMultiHitList hits = {{3, 3}};
  std::vector<std::string> messages;
  const TErrorSink sink = [&messages](std::string_view m) { messages.emplace_back(m); };
  EXPECT_FALSE(RunMultiRoutine(FailsAfterOneHit, "A", {"A"}, &hits, &sink));
  EXPECT_EQ(hits, (TMultiHitList{{3, 3}, {0, 1}}));
  EXPECT_EQ(messages, (std::vector<std::string>{std::bad_alloc().what()}));
  // Without a sink the error is swallowed all the same.
  EXPECT_FALSE(RunMultiRoutine(FailsAfterOneHit, "A", {"A"}, &hits, nullptr));
  // Only errors are caught.
  EXPECT_THROW(RunMultiRoutine(ThrowsNoError, "A", {"A"}, &hits, &sink), int);
}

struct TOrderCase {
  const char* Name;
  TMultiRoutine Routine;
  std::string Text;
  TPatternList Patterns;
  TMultiHitList Expected;  // in the order appended
};

class MultiHitOrder : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(MultiHitOrder, AsAppended) {
  const TOrderCase& c = GetParam();
  TMultiHitList hits;
  EXPECT_TRUE(c.Routine(c.Text, c.Patterns, &hits));
  EXPECT_EQ(hits, c.Expected);
}

const TMultiHitList kTwinsOnAAAA = {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}};
const TMultiHitList kTwinsByPosition = {{0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}};
// ABC, BC, C on ABCC: at position 4 Aho-Corasick falls back to the root.
const TMultiHitList kSuffixChain = {{0, 1}, {1, 2}, {2, 3}, {2, 4}};
// A, AA, AA on AAAA: by end, longest first, equal ones in list order.
const TMultiHitList kNested = {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2},
                               {2, 2}, {0, 3}, {1, 3}, {2, 3}, {0, 4}};
const TMultiHitList kRotations = {{0, 1}, {1, 2}, {0, 4}, {1, 5}};  // ABC, BCA on ABCABCA
const TMultiHitList kByEnd = {{0, 2}, {1, 1}, {0, 4}};              // AB, CAB on CABAB

INSTANTIATE_TEST_SUITE_P(
    Multi, MultiHitOrder,
    ::testing::Values(
        TOrderCase{"NaiveGroupsByPattern", NaiveMultiSearch, "AAAA", {"AA", "AA"}, kTwinsOnAAAA},
        TOrderCase{"NaiveTrieByStart", NaiveTrieSearch, "AAAA", {"AA", "AA"}, kTwinsByPosition},
        TOrderCase{"NaiveTrieShortFirst", NaiveTrieSearch, "ABC", {"AB", "ABC"}, {{0, 1}, {1, 1}}},
        TOrderCase{"AhoSuffixChain", AhoCorasickSearch, "ABCC", {"ABC", "BC", "C"}, kSuffixChain},
        TOrderCase{"AdvancedAhoSuffixChain",
                   AdvancedAhoCorasickSearch,
                   "ABCC",
                   {"ABC", "BC", "C"},
                   kSuffixChain},
        TOrderCase{"AhoLongestFirst", AhoCorasickSearch, "AAAA", {"A", "AA", "AA"}, kNested},
        TOrderCase{"AdvancedAhoLongestFirst",
                   AdvancedAhoCorasickSearch,
                   "AAAA",
                   {"A", "AA", "AA"},
                   kNested},
        TOrderCase{
            "ShiftAndRotations", MultipleShiftAndSearch, "ABCABCA", {"ABC", "BCA"}, kRotations},
        TOrderCase{"ShiftAndByEnd", MultipleShiftAndSearch, "CABAB", {"AB", "CAB"}, kByEnd},
        TOrderCase{"CommentzWalterAAB",
                   CommentzWalterSearch,
                   "AABABBAAB",
                   {"AAB", "ABB"},
                   {{0, 1}, {1, 4}, {0, 7}}},
        TOrderCase{"CommentzWalterShortFirst",
                   CommentzWalterSearch,
                   "ABCBCABC",
                   {"ABC", "BC"},
                   {{1, 2}, {0, 1}, {1, 4}, {1, 7}, {0, 6}}},
        TOrderCase{
            "SetHorspoolRotations", SetHorspoolSearch, "ABCABCA", {"ABC", "BCA"}, kRotations},
        TOrderCase{"SetHorspoolByEnd", SetHorspoolSearch, "CABAB", {"AB", "CAB"}, kByEnd},
        TOrderCase{"WuManberRotations", WuManberSearch, "ABCABCA", {"ABC", "BCA"}, kRotations},
        TOrderCase{"WuManberByEnd", WuManberSearch, "CABAB", {"AB", "CAB"}, kByEnd},
        TOrderCase{"SbomRotations", SBOMSearch, "ABCABCA", {"ABC", "BCA"}, kRotations},
        TOrderCase{"SbomAfterFailure", SBOMSearch, "XXXXABC", {"ABC", "BCA"}, {{0, 5}}},
        TOrderCase{"SbomByStart", SBOMSearch, "CABAB", {"AB", "CAB"}, {{1, 1}, {0, 2}, {0, 4}}}),
    [](const ::testing::TestParamInfo<TOrderCase>& c) { return std::string(c.param.Name); });

TEST(MultiHorspool, TunedSearchFindsOverlapsAndStopsAtTheTextEnd) {
  TMultiHitList hits;
  EXPECT_TRUE(TunedHorspoolSearch("AAA", "A", 4, &hits));
  EXPECT_EQ(hits, (TMultiHitList{{4, 1}, {4, 2}, {4, 3}}));
  hits.clear();
  EXPECT_TRUE(TunedHorspoolSearch("AB", "ABC", 0, &hits));
  EXPECT_TRUE(TunedHorspoolSearch("XABAB", "AB", 1, &hits));
  EXPECT_EQ(hits, (TMultiHitList{{1, 2}, {1, 4}}));

  TByteTable table;
  PatternShiftTable("ABCAB", table);
  EXPECT_EQ(table['A'], 1);
  EXPECT_EQ(table['B'], 3);  // the last character does not count
  EXPECT_EQ(table['C'], 2);
  EXPECT_EQ(table['D'], 5);
}

TEST(MultiShiftAndTables, MasksFollowTheConcatenation) {
  std::array<uint32_t, 256> masks;
  ShiftAndMasks({"AB", std::string(1, '\0'), "BA"}, masks);
  EXPECT_EQ(masks['A'], 0b10001u);
  EXPECT_EQ(masks['B'], 0b01010u);
  EXPECT_EQ(masks[0], 0b00100u);
  EXPECT_EQ(masks['C'], 0u);
}

TEST(SetHorspoolTables, ShiftsOfABCAndBCA) {
  TByteTable shifts;
  SetHorspoolShifts({"ABC", "BCA"}, 3, shifts);
  EXPECT_EQ(shifts['A'], 2);
  EXPECT_EQ(shifts['B'], 1);
  EXPECT_EQ(shifts['C'], 1);
  EXPECT_EQ(shifts['D'], 3);
  EXPECT_EQ(shifts[0], 3);
}

TEST(CommentzWalterTables, CharacterShiftsOfAABAndABB) {
  TByteTable shifts;
  CommentzWalterCharShifts({"AAB", "ABB"}, 3, shifts);
  EXPECT_EQ(shifts['A'], 1);
  EXPECT_EQ(shifts['B'], 0);  // a last character counts
  EXPECT_EQ(shifts['C'], 3);
  EXPECT_EQ(shifts[255], 3);
}

TEST(WuManberTables, BlockSize) {
  struct {
    int32_t MinLength;
    int64_t Count;
    int32_t Block;
  } const cases[] = {{1, 1000, 1}, {2, 1000, 2}, {3, 1, 2},   {5, 80, 2},
                     {5, 81, 3},   {5, 100, 3},  {400, 1, 2}, {400, 2, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(WuManberBlockSize(c.MinLength, c.Count), c.Block) << c.MinLength << " x " << c.Count;
}

}  // namespace
}  // namespace mb
