// The exported map picture: file names, the map's place, ticks and labels.

#include "results/picture_export.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "algorithms/exact_catalogue.h"
#include "picture_check.h"
#include "temp_dir.h"

namespace mb {
namespace {

using test::IsBlack;
using test::kWhite;
using test::TextAt;

TEST(PictureExport, TickStepsAndProposedNames) {
  for (const auto& [n, step] : std::vector<std::pair<int32_t, int32_t>>{{1, 1},
                                                                        {10, 1},
                                                                        {11, 5},
                                                                        {50, 5},
                                                                        {51, 10},
                                                                        {100, 10},
                                                                        {101, 20},
                                                                        {200, 20},
                                                                        {201, 50},
                                                                        {400, 50}})
    EXPECT_EQ(AxisTickStep(n), step) << n;

  TModel model;
  EXPECT_EQ(SaveImageName(model, kSimpleKind), "Simple_20_20_100kb_(5).bmp");
  TSettings s;
  s.MaxM = 31, s.MaxSigma = 42, s.TextSize = 10485760, s.Iterations = 7, s.Count = 500;
  s.ErrorQuote = 15;
  model.Simple.Settings = model.Multi.Settings = model.Approx.Settings = s;
  EXPECT_EQ(SaveImageName(model, kSimpleKind), "Simple_31_42_10mb_(7).bmp");
  EXPECT_EQ(SaveImageName(model, kMultiKind), "Multi_31_42_10mb_500_(7).bmp");
  EXPECT_EQ(SaveImageName(model, kApproxKind), "Approx_31_42_10mb_15_(7).bmp");
}

class PictureExportImage : public test::PictureTest {
 protected:
  // The framed picture of the exact kind with the given dimensions, and its map.
  TCanvas Export(int32_t maxM, int32_t maxSigma) {
    model_.Simple.Settings.MaxM = maxM;
    model_.Simple.Settings.MaxSigma = maxSigma;
    InitGlobalArrays(model_, kSimpleKind);
    for (int32_t sigma = 2; sigma <= maxSigma; ++sigma)
      for (int32_t m = 1; m <= maxM; ++m) model_.Simple.Statistics(m, sigma)[(m + sigma) % 14] = 5;
    geometry_ = InitMainImage(map_, model_, kSimpleKind);
    UpdateMainImage(map_, model_, kSimpleKind, SimpleAlgorithmColors);
    return ComposeSaveImage(map_, geometry_);
  }

  // Tick rows of the m axis at x and tick columns of the sigma axis at y.
  static void ExpectMTick(const TCanvas& p, int32_t x) {
    for (int32_t y = p.Height() - 35; y < p.Height() - 25; ++y)
      EXPECT_TRUE(IsBlack(p, x, y)) << "m tick at " << x << "," << y;
    EXPECT_EQ(p.Pixel(x, p.Height() - 36), kWhite) << x;
  }
  static void ExpectSigmaTick(const TCanvas& p, int32_t y) {
    for (int32_t x = 46; x <= 55; ++x) EXPECT_TRUE(IsBlack(p, x, y)) << "sigma tick at " << x;
    EXPECT_EQ(p.Pixel(45, y), kWhite) << y;  // the end pixel is left out
    EXPECT_EQ(p.Pixel(56, y), kWhite) << y;
  }
  // Rows below the axis name crossed by a sigma tick, and columns crossed by an m tick.
  static std::vector<int32_t> SigmaTickRows(const TCanvas& p) {
    std::vector<int32_t> rows;
    for (int32_t y = 30; y < p.Height(); ++y)
      if (IsBlack(p, 50, y) && IsBlack(p, 47, y) && IsBlack(p, 54, y)) rows.push_back(y);
    return rows;
  }
  static std::vector<int32_t> MTickColumns(const TCanvas& p) {
    std::vector<int32_t> columns;
    for (int32_t x = 0; x < p.Width(); ++x)
      if (IsBlack(p, x, p.Height() - 35) && IsBlack(p, x, p.Height() - 26)) columns.push_back(x);
    return columns;
  }

  TModel model_;
  TCanvas map_;
  TMapGeometry geometry_;
};

TEST_F(PictureExportImage, DefaultGridIsFramedByTicksAndLabels) {
  const TCanvas p = Export(20, 20);
  ASSERT_EQ(p.Width(), 600);
  ASSERT_EQ(p.Height(), 555);
  for (int32_t y = 40; y < 515; ++y)
    for (int32_t x = 60; x < 560; ++x)
      ASSERT_EQ(p.Pixel(x, y), map_.Pixel(x - 60, y - 40)) << x << "," << y;

  EXPECT_EQ(MTickColumns(p), (std::vector<int32_t>{60, 185, 310, 435, 560}));
  for (int32_t x : {60, 185, 310, 435, 560}) ExpectMTick(p, x);
  EXPECT_EQ(SigmaTickRows(p), (std::vector<int32_t>{40, 165, 290, 415, 515}));
  for (int32_t y : {40, 165, 290, 415, 515}) ExpectSigmaTick(p, y);

  TCanvas font(1, 1);
  font.SetFontSize(16);
  const int32_t h = font.TextHeight("0");
  for (const auto& [x, label] : std::vector<std::pair<int32_t, std::string>>{
           {185, "5"}, {310, "10"}, {435, "15"}, {560, "20"}})
    EXPECT_TRUE(TextAt(p, x - font.TextWidth(label) / 2, 530, label, TFontFace::Sans, 16));
  for (const auto& [y, label] : std::vector<std::pair<int32_t, std::string>>{
           {415, "5"}, {290, "10"}, {165, "15"}, {40, "20"}})
    EXPECT_TRUE(TextAt(p, 42 - font.TextWidth(label), y - h / 2, label, TFontFace::Sans, 16));
  EXPECT_TRUE(TextAt(p, 582, 525 - h / 2, "m", TFontFace::Sans, 16));
  font.SetFontFace(TFontFace::Symbol);
  EXPECT_TRUE(TextAt(p, 50 - font.TextWidth("|S|") / 2, 0, "|S|", TFontFace::Symbol, 16));
}

TEST_F(PictureExportImage, SmallestAndLargestGrids) {
  // One row: the sigma labels 1 and 2 mark the bottom and the top edge.
  const TCanvas one = Export(1, 2);
  ASSERT_EQ(one.Width(), 600);
  ASSERT_EQ(one.Height(), 580);
  EXPECT_EQ(SigmaTickRows(one), (std::vector<int32_t>{40, 540}));
  EXPECT_EQ(MTickColumns(one), (std::vector<int32_t>{60, 560}));
  TCanvas font(1, 1);
  font.SetFontSize(16);
  const int32_t h = font.TextHeight("0");
  EXPECT_TRUE(TextAt(one, 42 - font.TextWidth("1"), 540 - h / 2, "1", TFontFace::Sans, 16));
  EXPECT_TRUE(TextAt(one, 42 - font.TextWidth("2"), 40 - h / 2, "2", TFontFace::Sans, 16));

  // Cells of one pixel: steps of 50, the last m tick at PW - 40.
  const TCanvas big = Export(400, 254);
  ASSERT_EQ(big.Width(), 500);
  ASSERT_EQ(big.Height(), 333);
  EXPECT_EQ(MTickColumns(big), (std::vector<int32_t>{60, 110, 160, 210, 260, 310, 360, 410, 460}));
  EXPECT_EQ(SigmaTickRows(big), (std::vector<int32_t>{44, 94, 144, 194, 244, 293}));
}

class PictureExportFile : public test::TempDirTest {};

TEST_F(PictureExportFile, SavedMapPictureIsTheComposedOne) {
  TModel model;
  model.Multi.Settings.MaxM = 12;
  InitGlobalArrays(model, kMultiKind);
  model.Multi.Statistics(3, 4)[2] = 9;
  const TColor colors[9] = {{250, 250, 250}, {1, 1, 1}, {0, 200, 0}};
  ASSERT_EQ(SaveMapPicture(model, kMultiKind, colors, Path("m.bmp")), "");
  TCanvas map;
  const TMapGeometry g = InitMainImage(map, model, kMultiKind);
  UpdateMainImage(map, model, kMultiKind, colors);
  const TCanvas expected = ComposeSaveImage(map, g);
  const QImage back(QString::fromStdString(Path("m.bmp")));
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), expected.Image());
  const TRect cell = MapCellRect(g, 3, 4);
  EXPECT_EQ(expected.Pixel(60 + cell.Left + 5, 40 + cell.Top + 5), (TColor{0, 200, 0}));

  const std::string message = SaveMapPicture(model, kMultiKind, colors, Path("Daten/x.bmp"));
  EXPECT_EQ(message.rfind("Datei \"" + Path("Daten/x.bmp") + "\" kann nicht erstellt werden.", 0),
            0u);
}

}  // namespace
}  // namespace mb
