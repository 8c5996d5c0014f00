// The diff map: its colour scale, its geometry and frame against the
// exported map's, the outlines of changed winners and the colour bar.

#include "results/diff_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/model.h"
#include "picture_check.h"
#include "results/picture_export.h"

namespace mb {
namespace {

using test::kBlack;
using test::kWhite;

TEST(DiffColor, DivergesFromNeutralAndSaturates) {
  struct Case {
    double ratio;
    bool neutral;
    TColor color;
  };
  // At 2^0.4, 0.4 of the way from neutral to the end colour.
  const Case cases[] = {{1, false, kDiffNeutral},
                        {3, true, kDiffNeutral},
                        {2, false, kDiffSlower},
                        {10, false, kDiffSlower},
                        {0.5, false, kDiffFaster},
                        {0.01, false, kDiffFaster},
                        {std::pow(2.0, 0.4), false, {206, 144, 152}},
                        {std::pow(2.0, -0.4), false, {148, 175, 203}},
                        {0, false, kDiffNeutral}};
  for (const Case& c : cases) EXPECT_EQ(DiffColor(c.ratio, c.neutral), c.color) << c.ratio;
}

class DiffMapPicture : public test::PictureTest {};

TEST_F(DiffMapPicture, GeometryAndFrameAreTheExportedMaps) {
  for (const auto& [maxM, maxSigma] : std::vector<std::pair<int32_t, int32_t>>{
           {20, 20}, {3, 4}, {400, 254}, {1, 2}, {400, 2}, {1, 254}}) {
    SCOPED_TRACE(std::to_string(maxM) + " x " + std::to_string(maxSigma));
    TModel model;
    model.Simple.Settings.MaxM = maxM;
    model.Simple.Settings.MaxSigma = maxSigma;
    InitGlobalArrays(model, kSimpleKind);
    const TMapGeometry exported = MapGeometry(model, kSimpleKind);
    const TMapGeometry g = DiffMapGeometry(maxM, maxSigma);
    EXPECT_EQ(g.CellWidth, exported.CellWidth);
    EXPECT_EQ(g.CellHeight, exported.CellHeight);
    EXPECT_EQ(g.Width, exported.Width);
    EXPECT_EQ(g.Height, exported.Height);
    EXPECT_EQ(g.Left, exported.Left);
    EXPECT_EQ(g.Top, exported.Top);

    const TCanvas frame = ComposeSaveImage(TCanvas(g.Width, g.Height), g);
    const std::vector<TMapRatio> cells = {{1, 2, 1.5, false, false}};
    const TCanvas diff = ComposeDiffPicture(g, cells);
    ASSERT_EQ(diff.Width(), frame.Width());
    ASSERT_EQ(diff.Height(), frame.Height());
    // Left of the colour bar, and below the map where the bar does not
    // reach, every pixel but the map's is the exported frame's: ticks,
    // numbers and axis names.
    const TRect bar = DiffBarRect(g);
    int32_t differing = 0;
    for (int32_t y = 0; y < diff.Height(); ++y)
      for (int32_t x = 0; x < diff.Width(); ++x) {
        const bool inMap = x >= kExportMapLeft && x < kExportMapLeft + g.Width &&
                           y >= kExportMapTop && y < kExportMapTop + g.Height;
        const bool besideBar = x >= bar.Left && y < bar.Bottom + 8;
        if (!inMap && !besideBar) differing += !(diff.Pixel(x, y) == frame.Pixel(x, y));
      }
    EXPECT_EQ(differing, 0);
    // The bar lies in the free margin: right of the map, inside the picture.
    EXPECT_GE(bar.Left, kExportMapLeft + g.Width);
    EXPECT_LE(bar.Right, diff.Width());
    EXPECT_GE(bar.Top, 0);
    EXPECT_LE(bar.Bottom, diff.Height() - 30);
  }
}

TEST_F(DiffMapPicture, CellsColouredAndChangedWinnersOutlined) {
  const TMapGeometry g = DiffMapGeometry(20, 20);  // cells of 25 pixels
  ASSERT_EQ(g.CellWidth, 25);
  const std::vector<TMapRatio> cells = {{1, 2, 2.0, false, false},
                                        {2, 2, 0.5, false, true},
                                        {3, 2, 1.5, true, false},
                                        {4, 2, 0, false, false}};
  const TCanvas map = DiffMapImage(g, cells);
  auto centre = [&](int32_t m, int32_t sigma) {
    const TRect r = MapCellRect(g, m, sigma);
    return map.Pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  EXPECT_EQ(centre(1, 2), kDiffSlower);
  EXPECT_EQ(centre(2, 2), kDiffFaster);
  EXPECT_EQ(centre(3, 2), kDiffNeutral);
  EXPECT_EQ(centre(4, 2), kWhite);  // nothing to compare
  EXPECT_EQ(centre(5, 5), kWhite);  // not compared
  // The changed winner's cell has a frame two pixels wide; the others none.
  const TRect r = MapCellRect(g, 2, 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(map.Pixel(r.Left + i, r.Top + 10), kBlack);
    EXPECT_EQ(map.Pixel(r.Right - 1 - i, r.Top + 10), kBlack);
    EXPECT_EQ(map.Pixel(r.Left + 10, r.Top + i), kBlack);
    EXPECT_EQ(map.Pixel(r.Left + 10, r.Bottom - 1 - i), kBlack);
  }
  EXPECT_EQ(map.Pixel(r.Left + 2, r.Top + 10), kDiffFaster);
  const TRect plain = MapCellRect(g, 1, 2);
  EXPECT_EQ(map.Pixel(plain.Left, plain.Top), kDiffSlower);

  // Cells too small for a frame show a changed winner in black.
  const TMapGeometry tiny = DiffMapGeometry(400, 254);
  ASSERT_EQ(tiny.CellWidth, 1);
  const std::vector<TMapRatio> one = {{7, 9, 1.0, true, true}, {8, 9, 2.0, false, false}};
  const TCanvas small = DiffMapImage(tiny, one);
  EXPECT_EQ(small.Pixel(MapCellRect(tiny, 7, 9).Left, MapCellRect(tiny, 7, 9).Top), kBlack);
  EXPECT_EQ(small.Pixel(MapCellRect(tiny, 8, 9).Left, MapCellRect(tiny, 8, 9).Top), kDiffSlower);
}

TEST_F(DiffMapPicture, ColourBarRunsFromSlowerToFaster) {
  for (const auto& [maxM, maxSigma] :
       std::vector<std::pair<int32_t, int32_t>>{{20, 20}, {400, 2}}) {
    const TMapGeometry g = DiffMapGeometry(maxM, maxSigma);
    const TCanvas picture = ComposeDiffPicture(g, {});
    const TRect bar = DiffBarRect(g);
    ASSERT_GT(bar.Bottom - bar.Top, 15);
    const int32_t x = (bar.Left + bar.Right) / 2;
    EXPECT_EQ(picture.Pixel(x, bar.Top), kDiffSlower);
    EXPECT_EQ(picture.Pixel(x, bar.Bottom - 1), kDiffFaster);
    const TColor middle = picture.Pixel(x, (bar.Top + bar.Bottom - 1) / 2);
    EXPECT_NEAR(middle.R, kDiffNeutral.R, 8);
    EXPECT_NEAR(middle.B, kDiffNeutral.B, 8);
    // Labels stand right of the bar: some ink there, none beyond the picture.
    int32_t ink = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t lx = bar.Right + 4; lx < picture.Width(); ++lx)
        ink += picture.Pixel(lx, y) == kBlack;
    EXPECT_GT(ink, 20);
  }
}

}  // namespace
}  // namespace mb
