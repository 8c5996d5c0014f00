// The detail chart: value mappings, tick rules, axes, and the polylines with
// their staggered markers inside the plot band.

#include "results/detail_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "picture_check.h"

namespace mb {
namespace {

using test::IsBlack;
using test::kWhite;
using test::TextAt;

TEST(DetailChart, TickStepsFollowThePowerOfTenAboveTheTop) {
  struct Case {
    int64_t top, step;
  };
  for (const Case c :
       {Case{5625, 1000}, Case{150, 20}, Case{20, 1}, Case{254, 50}, Case{400, 50}, Case{1, 1},
        Case{6312500, 1000000}, Case{1000, 200}, Case{999, 100}, Case{100, 20}, Case{30, 5}})
    EXPECT_EQ(DetailTickStep(c.top), c.step) << c.top;
}

TEST(DetailChart, ValuesMapOntoThePlotBand) {
  const TDetailFrame f = DetailFrame(650, 650, 150, {});
  EXPECT_EQ(f.W, 550);
  EXPECT_EQ(f.H, 570);
  EXPECT_EQ(ValueToX(f, 20), 133);  // 60 + round(73.33)
  EXPECT_EQ(ValueToX(f, 150), 610);
  EXPECT_EQ(ValueToY(f, 10000), 509);  // 1000 µs: 610 - round(101.33)
  EXPECT_EQ(ValueToY(f, 56250), 40);   // the top of the range
  EXPECT_EQ(ValueToY(f, 0), 610);
  const TDetailFrame offset = DetailFrame(650, 650, 150, {75, 10, 1});
  EXPECT_EQ(ValueToY(offset, 1000), 610);  // O^2 = 100 µs lies at the bottom
  EXPECT_EQ(ValueToY(DetailFrame(650, 650, 150, {1, 0, 1}), INT32_MAX), INT32_MIN);
}

class DetailChartPicture : public test::PictureTest {
 protected:
  // Line height and width of text in the chart's label face.
  static int32_t Height() { return test::ReferenceHeight(kDetailLabelFace, kDetailLabelSize); }
  static int32_t Width(const std::string& text) {
    return test::ReferenceWidth(text, kDetailLabelFace, kDetailLabelSize);
  }
  static TCanvas Empty(int32_t modus, int32_t varValue, TDetailTrackBars bars) {
    TDetailChartData data;
    data.Modus = modus;
    data.VarValue = varValue;
    return DrawDetailChart(650, 650, data, bars);
  }
};

TEST_F(DetailChartPicture, TimeAxisTicksLabelsAndUnit) {
  struct Case {
    int32_t scale, offset;
    std::vector<int64_t> ticks;  // microseconds
    const char* unit;
  };
  for (const Case& c :
       {Case{75, 0, {1000, 2000, 3000, 4000, 5000}, "(ms)"}, Case{1, 0, {1}, "(\u00b5s)"},
        Case{2500, 250, {1000000, 2000000, 3000000, 4000000, 5000000, 6000000}, "(ms)"},
        Case{20, 0, {50, 100, 150, 200, 250, 300, 350, 400}, "(\u00b5s)"}}) {
    SCOPED_TRACE(testing::Message() << "S " << c.scale << " O " << c.offset);
    const TDetailTrackBars bars{c.scale, c.offset, 1};
    const TCanvas p = Empty(0, 150, bars);
    const TDetailFrame f = DetailFrame(650, 650, 150, bars);
    std::vector<int32_t> expectedRows, rows;
    for (const int64_t u : c.ticks) {
      const int32_t y = ValueToY(f, static_cast<int32_t>(10 * u));
      expectedRows.push_back(y);
      const std::string label = std::to_string(c.ticks.front() >= 1000 ? u / 1000 : u);
      EXPECT_TRUE(TextAt(p, 42 - Width(label), y - Height() / 2, label, kDetailLabelFace,
                         kDetailLabelSize, 40, 610));
    }
    for (int32_t y = 0; y < 650; ++y)
      if (IsBlack(p, 47, y)) rows.insert(rows.begin(), y);
    EXPECT_EQ(rows, expectedRows);
    EXPECT_TRUE(
        TextAt(p, 42 - Width(c.unit), 35 - Height(), c.unit, kDetailLabelFace, kDetailLabelSize));
  }
  // The default positions put the 1000 µs tick at y = 509, from x = 46 to 55.
  const TCanvas p = Empty(0, 150, {});
  for (int32_t x = 46; x <= 55; ++x) EXPECT_TRUE(IsBlack(p, x, 509));
  EXPECT_FALSE(IsBlack(p, 45, 509));
}

// Every time label, from the default scale to the largest, lies inside the
// picture: its ink starts right of column 0 and ends left of X0 - 18; and the
// label band holds ink for each tick, so nothing was left out to fit.
TEST_F(DetailChartPicture, TimeLabelsFitLeftOfTheAxis) {
  struct Case {
    int32_t scale, offset;
  };
  // The default; the largest labels in microseconds ("4500" at T = 4900) and
  // in milliseconds ("6000" at T = 6 312 500 and 6 250 000); a few between.
  for (const Case c : {Case{75, 0}, Case{70, 0}, Case{57, 0}, Case{2500, 250}, Case{2500, 0},
                       Case{1000, 0}, Case{316, 0}, Case{1, 0}}) {
    SCOPED_TRACE(testing::Message() << "S " << c.scale << " O " << c.offset);
    const TDetailTrackBars bars{c.scale, c.offset, 1};
    const TCanvas p = Empty(0, 150, bars);
    const TDetailFrame f = DetailFrame(650, 650, 150, bars);
    const int64_t top = int64_t{c.scale} * c.scale + int64_t{c.offset} * c.offset;
    const int64_t step = DetailTickStep(top);
    for (int64_t u = step; u <= top; u += step) {
      const int32_t y = ValueToY(f, static_cast<int32_t>(10 * u));
      int32_t left = INT32_MAX, right = -1;
      for (int32_t row = std::max(40, y - 4); row <= std::min(609, y + 4); ++row)
        for (int32_t x = 0; x < 45; ++x)
          if (!(p.Pixel(x, row) == kWhite)) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      EXPECT_GT(left, 0) << "label of " << u << " cut at the left edge";
      EXPECT_LT(right, 42) << "label of " << u;
      EXPECT_GE(right, 30) << "label of " << u << " missing";
    }
  }
}

TEST_F(DetailChartPicture, AxisOfTheVaryingQuantity) {
  struct Case {
    int32_t modus, varValue;
    std::vector<int32_t> ticks;
  };
  std::vector<int32_t> oneToTwenty;
  for (int32_t u = 1; u <= 20; ++u) oneToTwenty.push_back(u);
  for (const Case& c : {Case{0, 150, {20, 40, 60, 80, 100, 120, 140}}, Case{1, 20, oneToTwenty},
                        Case{1, 254, {50, 100, 150, 200, 250}},
                        Case{0, 400, {50, 100, 150, 200, 250, 300, 350, 400}}, Case{1, 1, {1}}}) {
    SCOPED_TRACE(testing::Message() << "VarValue " << c.varValue);
    const TCanvas p = Empty(c.modus, c.varValue, {});
    const TDetailFrame f = DetailFrame(650, 650, c.varValue, {});
    std::vector<int32_t> expected = {50}, columns;  // the time axis crosses the tick rows
    for (const int32_t u : c.ticks) expected.push_back(ValueToX(f, u));
    for (int32_t x = 0; x < 615; ++x)  // the axis name follows from x = 620
      if (IsBlack(p, x, 617)) columns.push_back(x);
    EXPECT_EQ(columns, expected);
    for (const int32_t u : c.ticks) {
      const int32_t x = ValueToX(f, u);
      EXPECT_TRUE(IsBlack(p, x, 615) && IsBlack(p, x, 624) && !IsBlack(p, x, 625)) << x;
    }
    // The axes: row 620 from x = 50 to 609, column 50 from y = 40 to 620.
    EXPECT_TRUE(IsBlack(p, 609, 620) && IsBlack(p, 50, 620) && !IsBlack(p, 49, 620));
    EXPECT_TRUE(IsBlack(p, 50, 40) && !IsBlack(p, 50, 39));
    const std::string last = std::to_string(c.ticks.back());
    const int32_t lastX = ValueToX(f, c.ticks.back());
    EXPECT_TRUE(TextAt(p, lastX - Width(last) / 2, 630, last, kDetailLabelFace, kDetailLabelSize));
    const TFontFace face = c.modus == 0 ? kDetailLabelFace : TFontFace::Symbol;
    const std::string name = c.modus == 0 ? "m" : "|S|";
    // (A tick label at the right end may reach into the name's lower rows.)
    EXPECT_TRUE(TextAt(p, 620, 620 - Height() / 2, name, face, kDetailLabelSize, 0, 630));
  }
  EXPECT_EQ(ValueToX(DetailFrame(650, 650, 150, {}), 20), 133);
}

constexpr TColor kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 160, 0}, kCyan{0, 200, 200};

class DetailChartSeries : public DetailChartPicture {
 protected:
  // Four algorithms over m = 1..60: red at 2000 µs with a gap at 20..29, blue
  // at 3000 µs, green (disabled) at 2500 µs, cyan rising from 0 at the first
  // point to 4000 µs. Red and blue carry square markers.
  DetailChartSeries() : medians_(61) {
    for (int32_t v = 1; v <= 60; ++v) medians_[v] = {20000, 30000, 25000, 40000};
    for (int32_t v = 20; v < 30; ++v) medians_[v][0] = 0;
    medians_[1][3] = 0;
    data_.VarValue = 60;
    data_.Medians = MedianRecords(medians_);
    data_.Enabled = enabled_;
    data_.LineColors = colors_;
    data_.Markers = markers_;
  }

  std::vector<std::array<int64_t, 4>> medians_;
  std::array<bool, 4> enabled_ = {true, true, false, true};
  std::array<TColor, 4> colors_ = {kRed, kBlue, kGreen, kCyan};
  std::array<uint8_t, 4> markers_ = {0, 0, 0, 9};
  TDetailChartData data_;
};

TEST_F(DetailChartSeries, MarkersStandOnStaggeredSteps) {
  struct Case {
    int32_t kind, modus, resolution;
    std::size_t algorithm;
    std::vector<int32_t> marked;  // points with a marker
  };
  for (const Case& c :
       {Case{0, 0, 1, 0, {1, 14, 40, 53}},  // 27 lies in the gap
        Case{0, 0, 1, 1, {6, 19, 32, 45, 58}}, Case{1, 0, 1, 1, {6, 19, 32, 45, 58}},
        Case{0, 0, 3, 0, {1, 40}},  // steps, not points, are counted
        Case{0, 1, 1, 1, {7, 20, 33, 46, 59}},
        Case{2, 0, 1, 1, {4, 11, 18, 25, 32, 39, 46, 53, 60}},
        Case{2, 0, 1, 0, {1, 8, 15, 36, 43, 50, 57}}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " modus " << c.modus << " R "
                                    << c.resolution << " algorithm " << c.algorithm);
    data_.Kind = c.kind;
    data_.Modus = c.modus;
    const TDetailTrackBars bars{75, 0, c.resolution};
    const TCanvas p = DrawDetailChart(650, 650, data_, bars);
    const TDetailFrame f = DetailFrame(650, 650, 60, bars);
    const TColor color = colors_[c.algorithm];
    const int32_t y = ValueToY(f, static_cast<int32_t>(medians_[1][c.algorithm]));
    std::vector<int32_t> marked;
    for (int32_t v = c.modus + 1; v <= 60; v += c.resolution) {
      const int32_t x = ValueToX(f, v);
      if (p.Pixel(x - 4, y - 4) == color && p.Pixel(x + 3, y + 3) == color) marked.push_back(v);
    }
    EXPECT_EQ(marked, c.marked);
  }
}

TEST_F(DetailChartSeries, LinesBridgeGapsAndStayInsideTheBand) {
  const TCanvas p = DrawDetailChart(650, 650, data_, {});
  const TDetailFrame f = DetailFrame(650, 650, 60, {});
  // Red runs unbroken along its row, across the gap at 20..29 (cyan, drawn
  // later, crosses it before point 2).
  const int32_t red = ValueToY(f, 20000);
  EXPECT_EQ(p.Pixel(ValueToX(f, 1), red), kRed);
  for (int32_t x = ValueToX(f, 2); x < ValueToX(f, 60); ++x) ASSERT_EQ(p.Pixel(x, red), kRed) << x;
  // Cyan starts at the height of 0, the bottom of the band, and rises to its row.
  int32_t rising = 0;
  for (int32_t y = ValueToY(f, 40000) + 1; y < 610; ++y)
    for (int32_t x = ValueToX(f, 1); x <= ValueToX(f, 2); ++x) rising += p.Pixel(x, y) == kCyan;
  EXPECT_GT(rising, 100);
  // Disabled algorithms are not drawn; nothing of a line survives outside rows 40..609.
  for (int32_t y = 0; y < 650; ++y)
    for (int32_t x = 0; x < 650; ++x) {
      const TColor c = p.Pixel(x, y);
      ASSERT_FALSE(c == kGreen) << x << "," << y;
      if (y < 40 || y >= 610) {
        ASSERT_TRUE(c == kWhite || c == test::kBlack) << x << "," << y;
      }
    }

  // Values outside the visible range: at O^2 the line and the lower half of
  // its markers fall into the erased rows; above O^2 + S^2 nothing is left.
  for (int32_t v = 1; v <= 60; ++v) medians_[v] = {1, 1000000, 0, 0};
  const TCanvas edge = DrawDetailChart(650, 650, data_, {});
  int32_t redRows[2] = {650, 0}, blue = 0;
  for (int32_t y = 0; y < 650; ++y)
    for (int32_t x = 0; x < 650; ++x) {
      if (edge.Pixel(x, y) == kRed) redRows[0] = std::min(redRows[0], y);
      if (edge.Pixel(x, y) == kRed) redRows[1] = std::max(redRows[1], y);
      blue += edge.Pixel(x, y) == kBlue;
    }
  EXPECT_EQ(redRows[0], 606);
  EXPECT_EQ(redRows[1], 609);
  EXPECT_EQ(blue, 0);
}

}  // namespace
}  // namespace mb
