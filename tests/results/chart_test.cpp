// The comparison chart: scale rule, bar lengths, time texts and where bars and
// texts land in the picture.

#include <gtest/gtest.h>

#include <QLocale>
#include <vector>

#include "algorithms/exact_catalogue.h"
#include "picture_check.h"
#include "results/comparison_chart.h"
#include "temp_dir.h"

namespace mb {
namespace {

using test::kBlack;
using test::kWhite;
using test::TextAt;

const QLocale kGerman(QLocale::German, QLocale::Germany);

TEST(ComparisonChart, ScaleFollowsTheExactTextSize) {
  struct Case {
    int32_t position, textSize;
    double scale;
  };
  for (const Case c : {Case{200, 102400, 20.0}, Case{5, 10485760, 0.5}, Case{1000, 10240, 100.0},
                       Case{5, 52428800, 10.0}, Case{1000, 52428800, 2000.0}})
    EXPECT_EQ(ChartScale(c.position, c.textSize), c.scale) << c.position << " " << c.textSize;
}

TEST(ComparisonChart, BarLengthsAndTimeTexts) {
  EXPECT_EQ(ChartBarLength(1234567, 20.0), 62);  // 61.73
  EXPECT_EQ(ChartBarLength(2500, 1.0), 2);       // halves to even
  EXPECT_EQ(ChartBarLength(3500, 1.0), 4);
  EXPECT_EQ(ChartBarLength(1000, 0.5), 2);  // one microsecond is two pixels
  EXPECT_EQ(ChartBarLength(INT64_MAX, 0.5), INT32_MAX);

  struct Case {
    int64_t ns;
    const char* german;
    const char* c;
  };
  for (const Case k :
       {Case{1234567, "1234,6 \u00b5s", "1234.6 \u00b5s"},
        Case{12345678901, "12345678,9 \u00b5s", "12345678.9 \u00b5s"},
        Case{1234550, "1234,6 \u00b5s", "1234.6 \u00b5s"}, Case{49, "0,0 \u00b5s", "0.0 \u00b5s"},
        Case{50, "0,1 \u00b5s", "0.1 \u00b5s"},
        Case{0, "- nicht ausgef\u00fchrt -", "- nicht ausgef\u00fchrt -"}}) {
    EXPECT_EQ(ChartTimeText(k.ns, kGerman), k.german);
    EXPECT_EQ(ChartTimeText(k.ns, QLocale::c()), k.c);
  }
}

class ComparisonChartPicture : public test::PictureTest {};

TEST_F(ComparisonChartPicture, BarsAndTextsLandWhereTheirTimesSay) {
  std::vector<int64_t> times(14, 0);
  times[0] = 1234567;        // 62 pixels
  times[3] = 1000000000000;  // far beyond the right edge
  const TCanvas chart = DrawComparisonChart(times, SimpleAlgorithmColors, 20.0, 7, 12, kGerman);
  ASSERT_EQ(chart.Width(), 1017);
  ASSERT_EQ(chart.Height(), 281);

  EXPECT_TRUE(TextAt(chart, 0, 2, "Alphabetgr\u00f6\u00dfe: 12", TFontFace::Sans, 8));
  EXPECT_TRUE(TextAt(chart, 0, 19, "Musterl\u00e4nge: 7", TFontFace::Sans, 8));

  // Bar 0 from (0, 34) to (62, 49): black outline, yellow inside, text at x = 62.
  for (int32_t y = 34; y < 49; ++y)
    for (int32_t x = 0; x < 62; ++x) {
      const bool border = x == 0 || x == 61 || y == 34 || y == 48;
      ASSERT_EQ(chart.Pixel(x, y), border ? kBlack : SimpleAlgorithmColors[0]) << x << "," << y;
    }
  EXPECT_EQ(chart.Pixel(62, 34), kWhite);
  EXPECT_TRUE(TextAt(chart, 62, 35, "1234,6 \u00b5s", TFontFace::Sans, 8));

  // A time of 0: no bar, the text at x = 0.
  EXPECT_TRUE(TextAt(chart, 0, 17 * 3 + 1, "- nicht ausgef\u00fchrt -", TFontFace::Sans, 8));
  EXPECT_EQ(chart.Pixel(0, 17 * 3), kWhite);

  // Bar 3 runs off the right edge; its text stands at 957, on the bar.
  const int32_t y3 = 17 * 5;
  EXPECT_EQ(chart.Pixel(1016, y3), kBlack);
  EXPECT_EQ(chart.Pixel(1016, y3 + 7), SimpleAlgorithmColors[3]);
  EXPECT_TRUE(TextAt(chart, 957, y3 + 1, "1000000000,0 \u00b5s", TFontFace::Sans, 8));
  for (int32_t x = 1; x < 957; ++x) ASSERT_EQ(chart.Pixel(x, y3 + 7), SimpleAlgorithmColors[3]);

  // The last bar ends at y = 17 * 15 + 15; below it the picture is white.
  for (int32_t y = 17 * 15 + 15; y < 281; ++y)
    for (int32_t x = 0; x < 1017; ++x) ASSERT_EQ(chart.Pixel(x, y), kWhite);
}

TEST_F(ComparisonChartPicture, KindsShowOneBarPerAlgorithmOfTheirGrid) {
  TModel model;
  const TColor colors[9] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5},
                            {6, 6, 6}, {7, 7, 7}, {8, 8, 8}, {9, 9, 9}};
  for (int64_t& t : model.Multi.Statistics(3, 5)) t = 5000000;
  for (int64_t& t : model.Approx.Statistics(3, 5)) t = 5000000;
  struct Case {
    int32_t kind, bars;
  };
  for (const Case c : {Case{kMultiKind, 9}, Case{kApproxKind, 4}}) {
    const TCanvas chart = UpdateDetailImage(model, c.kind, colors, 20.0, 3, 5, kGerman);
    SCOPED_TRACE(c.kind);
    for (int32_t i = 0; i < c.bars; ++i) EXPECT_EQ(chart.Pixel(100, 17 * (i + 2) + 7), colors[i]);
    for (int32_t y = 17 * (c.bars + 2); y < 281; ++y)
      for (int32_t x = 0; x < 1017; ++x) ASSERT_EQ(chart.Pixel(x, y), kWhite) << x << "," << y;
  }

  // Before any selection the cell is (0, 0): every algorithm not executed.
  model.Simple.Statistics(2, 2)[0] = 777;
  const TCanvas none = UpdateDetailImage(model, kSimpleKind, SimpleAlgorithmColors, 20.0, 0, 0);
  const std::vector<int64_t> zeros(14, 0);
  EXPECT_EQ(
      none.Image(),
      DrawComparisonChart(zeros, SimpleAlgorithmColors, 20.0, 0, 0, QLocale::system()).Image());
  EXPECT_TRUE(TextAt(none, 0, 2, "Alphabetgr\u00f6\u00dfe: 0", TFontFace::Sans, 8));
  for (int32_t i = 0; i < 14; ++i)
    EXPECT_TRUE(TextAt(none, 0, 17 * (i + 2) + 1, "- nicht ausgef\u00fchrt -", TFontFace::Sans, 8));
}

// More bars than a catalogue's 14 (plug-ins, the extended catalogue) go on
// in further columns, 14 to a column, each bar shortened by the number of
// columns: every bar keeps its 17 pixels and its time stays readable.
TEST_F(ComparisonChartPicture, BarsBeyondFourteenGoOnInFurtherColumns) {
  std::vector<int64_t> times(30, 0);
  std::vector<TColor> colors;
  for (int i = 0; i < 30; ++i) {
    times[static_cast<std::size_t>(i)] = 400000 + 500000 * i;  // 0.4 .. 14.9 ms
    colors.push_back({static_cast<uint8_t>(10 + i), 20, 30});
  }
  const TCanvas chart = DrawComparisonChart(times, colors, 20.0, 2, 2, kGerman);
  constexpr int32_t kColumn = 1017 / 3;
  for (int32_t i = 0; i < 30; ++i) {
    const int32_t x = kColumn * (i / 14), y = 17 * (i % 14 + 2);
    const int32_t length = ChartBarLength(times[static_cast<std::size_t>(i)], 20.0 * 3);
    SCOPED_TRACE(i);
    EXPECT_EQ(chart.Pixel(x + length / 2, y + 7), colors[static_cast<std::size_t>(i)]);
    EXPECT_LE(length, kColumn - kChartTextRoom);
    EXPECT_TRUE(TextAt(chart, x + length, y + 1,
                       ChartTimeText(times[static_cast<std::size_t>(i)], kGerman), TFontFace::Sans,
                       8));
  }
}

class ComparisonChartFile : public test::TempDirTest {};

TEST_F(ComparisonChartFile, SavedChartIsTheDrawnOne) {
  TModel model;
  model.Simple.Statistics(2, 3) = {100000, 2000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3000000};
  ASSERT_EQ(
      SaveComparisonChart(model, kSimpleKind, SimpleAlgorithmColors, 20.0, 2, 3, Path("c.png")),
      "");
  const QImage back(QString::fromStdString(Path("c.png")));
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
            UpdateDetailImage(model, kSimpleKind, SimpleAlgorithmColors, 20.0, 2, 3).Image());
  EXPECT_NE(
      SaveComparisonChart(model, kSimpleKind, SimpleAlgorithmColors, 20.0, 2, 3, Path("no/c.bmp")),
      "");
}

}  // namespace
}  // namespace mb
