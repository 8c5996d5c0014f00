// The measurement model: grid sizes, map cell sizes, mean times, best algorithm.

#include <gtest/gtest.h>

#include "core/model.h"
#include "core/run_summary.h"
#include "core/save_name.h"

namespace mb {
namespace {

TEST(Model, MapCellSizeIsSquareAndTruncated) {
  struct Case {
    int32_t maxM, maxSigma, size;
  };
  for (const Case c : {Case{20, 20, 25}, Case{400, 254, 1}, Case{7, 2, 71}, Case{1, 2, 500}}) {
    int32_t w = 0, h = 0;
    MapCellSize(c.maxM, c.maxSigma, w, h);
    EXPECT_EQ(w, c.size) << c.maxM << "x" << c.maxSigma;
    EXPECT_EQ(h, c.size);
  }
}

TEST(Model, InitGlobalArraysClearsTheKindAndResetsAllSelections) {
  TModel model;
  EXPECT_EQ(model.Simple.CellWidth, 25);
  model.Simple.Statistics(3, 4)[2] = 77;
  model.Multi.Statistics(3, 4)[2] = 88;
  model.Multi.SelM = 3;
  model.Approx.SelSigma = 4;
  model.Simple.Settings.MaxM = 30;
  InitGlobalArrays(model, kSimpleKind);
  EXPECT_EQ(model.Simple.Statistics.MaxM(), 30);
  EXPECT_EQ(model.Simple.Statistics(3, 4)[2], 0);
  EXPECT_EQ(model.Simple.Statistics(30, 20)[13], 0);
  EXPECT_EQ(model.Multi.Statistics(3, 4)[2], 88);  // other kinds keep their grids
  EXPECT_EQ(model.Multi.SelM, 0);
  EXPECT_EQ(model.Approx.SelSigma, 0);

  model.Multi.SelM = 5;
  InitGlobalArrays(model, 7);  // no kind: only the selections
  EXPECT_EQ(model.Multi.SelM, 0);
  EXPECT_EQ(model.Multi.Statistics(3, 4)[2], 88);
}

TEST(Model, AverageTimeRoundsHalfToEven) {
  auto average = [](std::vector<int64_t> values) {
    TTimesArray times(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) times[i][5] = values[i];
    return AverageTime(times, 5);
  };
  EXPECT_EQ(average({1, 2, 2}), 2);
  EXPECT_EQ(average({1, 2}), 2);
  EXPECT_EQ(average({3, 4}), 4);
  EXPECT_EQ(average({1, 4}), 2);
  EXPECT_EQ(average({0, 0, 9}), 3);
  EXPECT_EQ(average({0, 0}), 0);
}

TEST(Model, BestAlgorithm) {
  std::array<bool, 14> all;
  all.fill(true);
  TTimeRow<TSimpleKind> row{0, 0, 500, 500, 300, 400, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(BestAlgorithm(row, all), 4);
  EXPECT_EQ(BestAlgorithm(TTimeRow<TSimpleKind>{}, all), 1);  // nothing measured: the default

  auto some = all;
  some[4] = false;  // the fastest is disabled: the fastest enabled one wins
  EXPECT_EQ(BestAlgorithm(row, some), 5);

  row[7] = 300;  // a tie goes to the lower index
  EXPECT_EQ(BestAlgorithm(row, all), 4);

  std::array<bool, 9> multi;
  multi.fill(true);
  EXPECT_EQ(BestMultiAlgorithm(TTimeRow<TMultiKind>{}, multi), 0);
  std::array<bool, 4> approx;
  approx.fill(true);
  EXPECT_EQ(BestApproxAlgorithm(TTimeRow<TApproxKind>{0, 9, 8, 0}, approx), 2);
}

TEST(RunSummary, DefaultSettings) {
  TModel model;
  model.Simple.RunTime = 83999;
  EXPECT_EQ(RunSummary(model),
            "Ben\u00f6tigte Zeit: 1 Minute(n), 23 Sekunde(n)\r\nDurchsuchter Text: 186 MiB; ");
  model.SearchMode = kApproxKind;
  model.Approx.Settings.MaxM = 1;
  model.Approx.Settings.MaxSigma = 2;
  model.Approx.Settings.Iterations = 1;
  model.Approx.Settings.TextSize = 1000;
  EXPECT_EQ(RunSummary(model),
            "Ben\u00f6tigte Zeit: 0 Sekunde(n)\r\nDurchsuchter Text: 1000 Byte; ");
}

// Values from a hostile file: the products wrap like 64-bit products and the
// text is the same on every platform. What it says is not meaningful: a
// negative run time keeps its remainder's sign, a wrapped size may be negative.
TEST(RunSummary, HostileValuesDoNotOverflow) {
  struct Case {
    int32_t sigma;
    int64_t runTime;
    const char* text;
  };
  for (const Case c : {
           // (2^31 - 1)^3 * (2^31 - 2) bytes, wrapped: 4611686003395002370
           Case{INT32_MAX, INT64_MAX,
                "Ben\u00f6tigte Zeit: 106751991167 Tage\r\n"
                "Durchsuchter Text: 4.295E+09 GiB; "},
           // (2^31 - 1)^3 * (-2^31 - 1) bytes, wrapped: -4294967295
           Case{INT32_MIN, INT64_MIN,
                "Ben\u00f6tigte Zeit: -55 Sekunde(n)\r\n"
                "Durchsuchter Text: -4294967295 Byte; "},
       }) {
    TSettings s;
    s.TextSize = INT32_MAX;
    s.Iterations = INT32_MAX;
    s.MaxM = INT32_MAX;
    s.MaxSigma = c.sigma;
    EXPECT_EQ(RunSummaryOf(s, c.runTime), c.text) << c.sigma;
  }
}

TEST(SaveName, DateTextIsSafeInFileNames) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 11;
  t.tm_min = 45;
  t.tm_sec = 12;
  const std::string date = DateTextOf(t);  // in the C locale "12/14/26 114512"
  EXPECT_EQ(date.find('/'), std::string::npos);
  EXPECT_EQ(date.find(':'), std::string::npos);
  EXPECT_EQ(date, "12-14-26 114512");

  TSettings s;
  EXPECT_EQ(SimpleSaveName("D", s), "D_20_20_100kb_(5).dpl");
  EXPECT_EQ(MultiSaveName("D", s), "Multi_D_20_20_100kb_5_(5).dpl");
  EXPECT_EQ(ApproxSaveName("D", s), "Approx_D_20_20_100kb_30_(5).dpl");
}

}  // namespace
}  // namespace mb
