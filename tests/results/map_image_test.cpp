// The best-algorithm map: geometry, cell painting with and without outline,
// the repaint from the grid, and the cell under the pointer.

#include "results/map_image.h"

#include <gtest/gtest.h>

#include "algorithms/exact_catalogue.h"
#include "picture_check.h"

namespace mb {
namespace {

using test::kBlack;
using test::kWhite;

TModel ModelWith(int32_t maxM, int32_t maxSigma) {
  TModel model;
  model.Simple.Settings.MaxM = maxM;
  model.Simple.Settings.MaxSigma = maxSigma;
  InitGlobalArrays(model, kSimpleKind);
  return model;
}

TEST(MapImage, GeometryCentresThePictureInTheGroupBox) {
  struct Case {
    int32_t maxM, maxSigma, cell, width, height, left, top;
  };
  for (const Case c : {Case{20, 20, 25, 500, 475, 10, 27}, Case{1, 2, 500, 500, 500, 10, 14},
                       Case{100, 20, 5, 500, 95, 10, 217}, Case{71, 2, 7, 497, 7, 12, 261},
                       Case{400, 254, 1, 400, 253, 60, 138}}) {
    const TModel model = ModelWith(c.maxM, c.maxSigma);
    TCanvas map;
    const TMapGeometry g = InitMainImage(map, model, kSimpleKind);
    EXPECT_EQ(g.CellWidth, c.cell) << c.maxM << "x" << c.maxSigma;
    EXPECT_EQ(g.CellHeight, c.cell);
    EXPECT_EQ(map.Width(), c.width);
    EXPECT_EQ(map.Height(), c.height);
    EXPECT_EQ(g.Left, c.left);
    EXPECT_EQ(g.Top, c.top);
  }
}

// Checks that cell r holds color, with a one-pixel black border if outlined.
void ExpectCell(const TCanvas& map, const TRect& r, TColor color, bool outlined) {
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right; ++x) {
      const bool border = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
      ASSERT_EQ(map.Pixel(x, y), outlined && border ? kBlack : color) << x << "," << y;
    }
}

TEST(MapImage, CellsAreOutlinedFromSevenPixelsOn) {
  const TColor color = SimpleAlgorithmColors[6];
  struct Case {
    int32_t maxM, maxSigma, m, sigma;
    TRect rect;
    bool outlined;
  };
  for (const Case c :
       {Case{20, 20, 1, 20, {0, 0, 25, 25}, true}, Case{20, 20, 20, 2, {475, 450, 500, 475}, true},
        Case{20, 20, 3, 19, {50, 25, 75, 50}, true}, Case{1, 2, 1, 2, {0, 0, 500, 500}, true},
        Case{71, 2, 71, 2, {490, 0, 497, 7}, true}, Case{100, 20, 2, 20, {5, 0, 10, 5}, false},
        Case{100, 20, 100, 2, {495, 90, 500, 95}, false}}) {
    const TModel model = ModelWith(c.maxM, c.maxSigma);
    TCanvas map;
    const TMapGeometry g = InitMainImage(map, model, kSimpleKind);
    EXPECT_EQ(MapCellRect(g, c.m, c.sigma), c.rect);
    PaintMapCell(map, model, kSimpleKind, SimpleAlgorithmColors, c.m, c.sigma, 6);
    SCOPED_TRACE(testing::Message()
                 << c.maxM << "x" << c.maxSigma << " cell " << c.m << "," << c.sigma);
    ExpectCell(map, c.rect, color, c.outlined);
    // Nothing outside the cell changes.
    int32_t painted = 0;
    for (int32_t y = 0; y < map.Height(); ++y)
      for (int32_t x = 0; x < map.Width(); ++x) painted += !(map.Pixel(x, y) == kWhite);
    EXPECT_EQ(painted, (c.rect.Right - c.rect.Left) * (c.rect.Bottom - c.rect.Top));
  }
}

TEST(MapImage, UpdatePaintsTheBestEnabledAlgorithmOfEveryCell) {
  TModel model = ModelWith(20, 20);
  model.Simple.Statistics(4, 7) = {0, 0, 500, 500, 300, 400, 0, 0, 0, 0, 0, 0, 0, 0};
  model.Simple.Statistics(5, 7) = {0, 0, 500, 500, 300, 400, 0, 0, 0, 0, 0, 0, 0, 0};
  model.Simple.Enabled[4] = false;
  TCanvas map;
  const TMapGeometry g = InitMainImage(map, model, kSimpleKind);
  map.SetBrushColor({1, 2, 3});
  map.FillRect(0, 0, map.Width(), map.Height());  // the repaint covers every pixel
  UpdateMainImage(map, model, kSimpleKind, SimpleAlgorithmColors);
  ExpectCell(map, MapCellRect(g, 4, 7), SimpleAlgorithmColors[5], true);
  ExpectCell(map, MapCellRect(g, 5, 7), SimpleAlgorithmColors[5], true);
  // Unmeasured cells show the default algorithm, which is white for this kind.
  ExpectCell(map, MapCellRect(g, 1, 2), SimpleAlgorithmColors[1], true);
  ExpectCell(map, MapCellRect(g, 20, 20), SimpleAlgorithmColors[1], true);
  EXPECT_EQ(SimpleAlgorithmColors[1], kWhite);

  // The other kinds paint their own grid with the table they are given.
  const TColor approxColors[4] = {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}};
  model.Approx.Statistics(2, 3) = {9, 5, 7, 0};
  const TMapGeometry ga = InitMainImage(map, model, kApproxKind);
  UpdateMainImage(map, model, kApproxKind, approxColors);
  ExpectCell(map, MapCellRect(ga, 2, 3), approxColors[1], true);
  ExpectCell(map, MapCellRect(ga, 3, 3), approxColors[0], true);
}

TEST(MapImage, PointerMapsToTheCellUnderIt) {
  const TMapGeometry g = MapGeometry(ModelWith(20, 20), kSimpleKind);
  struct Case {
    int32_t x, y;
    bool onGrid;
    int32_t m, sigma;
  };
  for (const Case c :
       {Case{0, 0, true, 1, 20}, Case{24, 24, true, 1, 20}, Case{25, 25, true, 2, 19},
        Case{499, 474, true, 20, 2}, Case{500, 10, false, 21, 20}, Case{10, 475, false, 1, 1},
        // Divisions truncate toward zero, so the first negative
        // cell width still counts as column 1 and top row.
        Case{-24, -24, true, 1, 20}, Case{-25, 0, false, 0, 20}, Case{0, -25, false, 1, 21}}) {
    int32_t m = -7, sigma = -7;
    EXPECT_EQ(MapCellAt(g, c.x, c.y, m, sigma), c.onGrid) << c.x << "," << c.y;
    EXPECT_EQ(m, c.m) << c.x << "," << c.y;
    EXPECT_EQ(sigma, c.sigma) << c.x << "," << c.y;
  }
}

TEST(MapImage, SelectionFollowsMovesOnlyWhenAskedAndAlwaysFollowsClicks) {
  TModel model = ModelWith(20, 20);
  int32_t m = 0, sigma = 0;
  // A move into a new cell selects it; further moves inside it do nothing.
  EXPECT_TRUE(SelectMapCell(model, kSimpleKind, 30, 30, false, true, m, sigma));
  EXPECT_EQ(model.Simple.SelM, 2);
  EXPECT_EQ(model.Simple.SelSigma, 19);
  EXPECT_FALSE(SelectMapCell(model, kSimpleKind, 40, 40, false, true, m, sigma));
  // Without "always update" a move never selects, but a click does, also twice.
  EXPECT_FALSE(SelectMapCell(model, kSimpleKind, 100, 100, false, false, m, sigma));
  EXPECT_EQ(model.Simple.SelM, 2);
  EXPECT_TRUE(SelectMapCell(model, kSimpleKind, 100, 100, true, false, m, sigma));
  EXPECT_TRUE(SelectMapCell(model, kSimpleKind, 100, 100, true, false, m, sigma));
  EXPECT_EQ(model.Simple.SelM, 5);
  EXPECT_EQ(model.Simple.SelSigma, 16);
  // Off the grid nothing changes.
  EXPECT_FALSE(SelectMapCell(model, kSimpleKind, 600, 100, true, true, m, sigma));
  EXPECT_EQ(model.Simple.SelM, 5);
  // Each kind has its own selection.
  EXPECT_TRUE(SelectMapCell(model, kMultiKind, 0, 0, true, true, m, sigma));
  EXPECT_EQ(model.Multi.SelM, 1);
  EXPECT_EQ(model.Simple.SelM, 5);
}

}  // namespace
}  // namespace mb
