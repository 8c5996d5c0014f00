// Runs over real texts: each row searches its own text, patterns are cut
// from it or drawn over its bytes, and the catalogues agree on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/benchmark_run.h"
#include "core/text_rows.h"
#include "runs/runs.h"
#include "scripted_host.h"
#include "temp_dir.h"

namespace mb {
namespace {

template <class Kind>
TAlgorithmNames<Kind> Names() {
  TAlgorithmNames<Kind> names;
  for (std::size_t i = 0; i < Kind::N; ++i) names[i] = "A";
  return names;
}

TTextRow Row(std::string name, std::string bytes) {
  TTextRow row;
  row.Name = std::move(name);
  row.Bytes = std::move(bytes);
  DescribeAlphabet(row);
  return row;
}

// Three texts unlike the random ones: two letters with long runs, every byte
// value 0..255 in a scrambled order, and prose with a skewed alphabet.
std::vector<TTextRow> Texts() {
  std::string two, all, prose;
  TRandom r(11);
  while (two.size() < 3000) two.append(1 + r.Below(9), r.Below(2) ? 'a' : 'b');
  for (int i = 0; i < 3000; ++i) all += static_cast<char>((i * 167 + i / 256) & 0xFF);
  while (prose.size() < 3000) prose += "In the beginning the words were searched for. ";
  return {Row("two.txt", two), Row("all.bin", all), Row("prose.txt", prose)};
}

// Remembers the text of the last call, and checks at each probe that it was
// the text of the cell's row.
struct RowCheck : ICallProbe {
  explicit RowCheck(const std::vector<TTextRow>& texts) : texts_(texts) {}
  void Before() override {}
  void After(int32_t m, int32_t sigma, int algorithm) override {
    ASSERT_GE(sigma, 2);
    ASSERT_LT(static_cast<std::size_t>(sigma - 2), texts_.size());
    EXPECT_TRUE(*last_text == texts_[static_cast<std::size_t>(sigma - 2)].Bytes)
        << "m " << m << " row " << sigma << " algorithm " << algorithm;
    ++calls;
  }
  const std::vector<TTextRow>& texts_;
  const std::string* last_text = nullptr;
  int calls = 0;
};

TEST(TextRows, EveryKindSearchesEachRowsTextAndFindsItsCutPatterns) {
  const std::vector<TTextRow> texts = Texts();
  TModel model;
  for (int kind = 0; kind < 3; ++kind) {
    TSettings& s = kind == 0   ? model.Simple.Settings
                   : kind == 1 ? model.Multi.Settings
                               : model.Approx.Settings;
    s.MaxM = 12;
    s.MaxSigma = static_cast<int32_t>(texts.size()) + 1;
    s.Iterations = 2;
    s.TextSize = 3000;
    s.CreateText = 2;
    InitGlobalArrays(model, kind);
  }
  TRunSetup setup;
  setup.Options.Patterns = TPatternSource::Text;
  setup.Texts = texts;
  for (int kind = 0; kind < 3; ++kind) {
    TCellStatistics statistics;
    setup.Statistics = &statistics;
    setup.Sinks = {&statistics};
    ScriptedHost host;
    RandomGenerator().Seed(21);
    if (kind == 0) RunSimpleBenchmark(model, host, setup);
    if (kind == 1) RunMultiBenchmark(model, host, setup);
    if (kind == 2) RunApproxBenchmark(model, host, setup);
    for (const std::string& line : host.log)
      EXPECT_EQ(line.find("falsches Ergebnis"), std::string::npos) << kind << ": " << line;
    const TCellStatistics::TCounts counts = statistics.Counts();
    EXPECT_EQ(counts.Cells, 12 * 3) << kind;
    EXPECT_EQ(counts.EmptyChecks, 0) << kind;
  }

  // The text each call searched, with patterns cut from it, through the
  // adaptive rounds too (which revisit the rows in any order).
  TKindState<TSimpleKind> state = model.Simple;
  RowCheck check(texts);
  setup.Probe = &check;
  setup.Options.UntilDecided = true;
  setup.Options.MaxIterations = 4;
  setup.Statistics = nullptr;
  setup.Sinks = {};
  ScriptedHost host;
  bool running = false;
  RunBenchmark<TSimpleKind>(
      state, running, Names<TSimpleKind>(), host,
      [&](const TRunCase& c, int, TPositionList* hits) {
        check.last_text = &c.Text;
        EXPECT_NE(c.Text.find(c.Pattern), std::string::npos);
        if (hits) hits->push_back(1);
        return true;
      },
      setup);
  EXPECT_GE(check.calls, 12 * 3 * 2 * 14);
}

TEST(TextRows, RandomPatternsUseOnlyTheTextsBytes) {
  TTextRow row = Row("sparse", std::string("\x00xyz\xff", 5) + "zzzz");
  ASSERT_EQ(row.Sigma, 5);
  EXPECT_EQ(row.Counts['z'], 5);
  TRandom random(3);
  std::string pattern;
  std::array<int, 256> seen{};
  for (int i = 0; i < 200; ++i) {
    DrawOverAlphabet(row, 7, pattern, random);
    ASSERT_EQ(pattern.size(), 7u);
    for (char ch : pattern) ++seen[static_cast<unsigned char>(ch)];
  }
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(seen[static_cast<std::size_t>(b)] > 0, row.Counts[static_cast<std::size_t>(b)] > 0)
        << b;  // every byte of the text drawn, no other
}

class TextFiles : public test::TempDirTest {};

TEST_F(TextFiles, LoadingKeepsTheFirstBytesAndRefusesWhatCannotBeSearched) {
  Write("t.txt", "hello, world");
  TTextRow row;
  EXPECT_EQ(LoadTextRow(Path("t.txt"), 5, row), "");
  EXPECT_EQ(row.Name, "t.txt");
  EXPECT_EQ(row.Bytes, "hello");
  EXPECT_EQ(row.Sigma, 4);
  EXPECT_TRUE(row.Truncated);
  // A limit of exactly the file's length or beyond takes all of it.
  for (const int64_t limit : {int64_t{12}, kLargestTextRow}) {
    EXPECT_EQ(LoadTextRow(Path("t.txt"), limit, row), "");
    EXPECT_EQ(row.Bytes, "hello, world");
    EXPECT_FALSE(row.Truncated) << limit;
  }

  Write("empty", "");
  const TTextRow before = row;
  for (const std::string name : {"empty", "missing"}) {
    const std::string problem = LoadTextRow(Path(name), 100, row);
    EXPECT_NE(problem.find(Path(name)), std::string::npos) << problem;
    EXPECT_EQ(row.Bytes, before.Bytes);  // unchanged
  }
}

}  // namespace
}  // namespace mb
