// The best-algorithm map: geometry, cell painting with and without outline,
// the repaint from the grid, and the cell under the pointer.

#include "results/map_image.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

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

// Tied cells: which algorithms a cell is striped in, and the stripes.
TEST(MapImage, TiedColorsNeedATieAmongEnabledAlgorithmsHoldingTheShownBest) {
  const TColor colors[4] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {90, 90, 90}};
  const bool all[4] = {true, true, true, true};
  const bool without2[4] = {true, true, false, true};
  const std::span<const TColor> table = colors, short_table(colors, 3);
  struct Case {
    const char* name;
    TVerdict verdict;
    int best;
    std::vector<int> tiedWith;
    int shownBest;
    std::span<const bool> enabled;
    std::span<const TColor> colors;
    std::vector<TColor> want;
  };
  const std::vector<Case> cases = {
      {"tie", TVerdict::Tie, 1, {0, 3}, 1, all, table, {colors[1], colors[0], colors[3]}},
      {"equal", TVerdict::Equal, 2, {1}, 2, all, table, {colors[2], colors[1]}},
      {"decided", TVerdict::Decided, 1, {}, 1, all, table, {}},
      {"undetermined", TVerdict::Undetermined, 1, {2}, 1, all, table, {}},
      {"tie without partners", TVerdict::Tie, 1, {}, 1, all, table, {}},
      // The legend switched the verdict's best off: the shown best leads, if it was tied.
      {"shown best was tied", TVerdict::Tie, 2, {0, 1}, 1, without2, table, {colors[1], colors[0]}},
      {"shown best was not tied", TVerdict::Tie, 2, {0}, 1, without2, table, {}},
      {"partner switched off", TVerdict::Tie, 1, {2}, 1, without2, table, {}},
      // An index beyond the enabled flags is off; one beyond the colours shows white.
      {"beyond the flags", TVerdict::Tie, 0, {3, 7}, 0, all, table, {colors[0], colors[3]}},
      {"beyond the colours", TVerdict::Tie, 0, {3}, 0, all, short_table, {colors[0], kWhite}},
  };
  for (const Case& c : cases) {
    TCellOutcome outcome;
    outcome.Verdict = c.verdict;
    outcome.Best = c.best;
    outcome.TiedWith = c.tiedWith;
    EXPECT_EQ(TiedColors(outcome, c.shownBest, c.enabled, c.colors), c.want) << c.name;
  }
}

TEST(MapImage, TiedCellsAreStripedDiagonallyFromTheBestsColourAtTheTopLeft) {
  const TColor colors[3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  struct Case {
    int32_t maxM;
    int32_t cell, stripe;
    bool outlined;
    // Pixels relative to the cell's top-left corner and the colour index each shows.
    std::vector<std::tuple<int32_t, int32_t, int>> pixels;
  };
  const Case cases[] = {
      // 25 pixels, outlined, stripes of 4 counted from the first inner pixel.
      {20,
       25,
       4,
       true,
       {{1, 1, 0},
        {4, 1, 0},
        {5, 1, 1},
        {1, 5, 1},
        {3, 3, 1},
        {9, 1, 2},
        {13, 1, 0},
        {23, 23, 2},
        {12, 12, 2}}},
      // 7 pixels: the smallest outlined cell, one-pixel stripes inside the outline.
      {71, 7, 1, true, {{1, 1, 0}, {2, 1, 1}, {1, 2, 1}, {3, 1, 2}, {2, 2, 2}, {5, 5, 2}}},
      // 5 and 3 pixels: no outline, one-pixel stripes from the corner itself.
      {100, 5, 1, false, {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {2, 0, 2}, {3, 0, 0}, {4, 4, 2}}},
      {166, 3, 1, false, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {2, 2, 1}}},
      // 2 and 1 pixels: too small for stripes, the best's colour alone.
      {250, 2, 1, false, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
      {400, 1, 1, false, {{0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cells of " << c.cell);
    const TModel model = ModelWith(c.maxM, 20);
    TCanvas map;
    const TMapGeometry g = InitMainImage(map, model, kSimpleKind);
    ASSERT_EQ(g.CellWidth, c.cell);
    EXPECT_EQ(TiedStripeWidth(g), c.stripe);
    map.SetBrushColor({1, 2, 3});
    const TRect r = MapCellRect(g, 2, 5);
    PaintTiedMapCell(map, g, 2, 5, colors);
    EXPECT_EQ(map.BrushColor(), (TColor{1, 2, 3}));
    for (const auto& [x, y, index] : c.pixels)
      EXPECT_EQ(map.Pixel(r.Left + x, r.Top + y), colors[index]) << x << "," << y;
    // The outline of PaintMapCell, every colour of a striped cell, nothing outside.
    int32_t black = 0, outside = 0;
    std::array<int32_t, 3> seen{};
    for (int32_t y = 0; y < map.Height(); ++y)
      for (int32_t x = 0; x < map.Width(); ++x) {
        const TColor p = map.Pixel(x, y);
        const bool in = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
        outside += !in && !(p == kWhite);
        black += in && p == kBlack;
        for (int i = 0; i < 3; ++i) seen[i] += in && p == colors[i];
      }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(black, c.outlined ? 4 * (c.cell - 1) : 0);
    if (c.cell >= kMapStripeMinCell) {
      for (int i = 0; i < 3; ++i) EXPECT_GT(seen[i], 0) << i;
    }
  }
}

TEST(MapImage, PaintTiedCellsStripesTiedCellsOnlyAndFollowsTheLegend) {
  TModel model = ModelWith(20, 20);
  model.Simple.Statistics(3, 4) = {0, 0, 500, 0, 300, 310, 0, 0, 0, 0, 0, 0, 0, 0};
  model.Simple.Statistics(5, 6) = {0, 0, 500, 0, 300, 900, 0, 0, 0, 0, 0, 0, 0, 0};
  TOutcomeGrid outcomes;
  outcomes.Set(3, 4, {TVerdict::Tie, 4, {5}, std::nullopt});
  outcomes.Set(5, 6, {TVerdict::Decided, 4, {}, std::nullopt});
  TCanvas plain, tied;
  const TMapGeometry g = InitMainImage(plain, model, kSimpleKind);
  UpdateMainImage(plain, model, kSimpleKind, SimpleAlgorithmColors);
  tied = plain;
  EXPECT_EQ(PaintTiedCells(tied, model, kSimpleKind, SimpleAlgorithmColors, outcomes), 1);
  const TRect r = MapCellRect(g, 3, 4);
  EXPECT_EQ(tied.Pixel(r.Left + 1, r.Top + 1), SimpleAlgorithmColors[4]);
  EXPECT_EQ(tied.Pixel(r.Left + 5, r.Top + 1), SimpleAlgorithmColors[5]);
  for (int32_t y = 0; y < plain.Height(); ++y)
    for (int32_t x = 0; x < plain.Width(); ++x) {
      const bool in = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      if (!in) {
        ASSERT_EQ(tied.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
      }
    }

  // With the tied partner switched off the cell is plain again.
  model.Simple.Enabled[5] = false;
  TCanvas again = plain;
  EXPECT_EQ(PaintTiedCells(again, model, kSimpleKind, SimpleAlgorithmColors, outcomes), 0);
  EXPECT_EQ(again.Image(), plain.Image());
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
