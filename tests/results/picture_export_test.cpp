// The exported map picture: file names, the map's place, ticks and labels.

#include "results/picture_export.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "algorithms/exact_catalogue.h"
#include "picture_check.h"
#include "temp_dir.h"

namespace mb {
namespace {

using test::IsBlack;
using test::kWhite;
using test::ReferenceHeight;
using test::ReferenceWidth;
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

// An exact grid (20 x 20 as the settings start) with a best algorithm in every cell.
TModel FilledModel(int32_t maxM = 20, int32_t maxSigma = 20) {
  TModel model;
  model.Simple.Settings.MaxM = maxM;
  model.Simple.Settings.MaxSigma = maxSigma;
  InitGlobalArrays(model, kSimpleKind);
  for (int32_t sigma = 2; sigma <= maxSigma; ++sigma)
    for (int32_t m = 1; m <= maxM; ++m) model.Simple.Statistics(m, sigma)[(m + sigma) % 14] = 5;
  return model;
}

class PictureExportImage : public test::PictureTest {
 protected:
  // The framed picture of the exact kind with the given dimensions, and its map.
  TCanvas Export(int32_t maxM, int32_t maxSigma) {
    model_ = FilledModel(maxM, maxSigma);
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
  // The label of the m tick at column x, centred below the ticks, and of the
  // sigma tick at row y, right-aligned left of the ticks and centred on the row.
  static ::testing::AssertionResult MLabelAt(const TCanvas& p, int32_t x,
                                             const std::string& label) {
    return TextAt(p, x - ReferenceWidth(label, TFontFace::Sans, 16) / 2, p.Height() - 25, label,
                  TFontFace::Sans, 16);
  }
  static ::testing::AssertionResult SigmaLabelAt(const TCanvas& p, int32_t y,
                                                 const std::string& label) {
    return TextAt(p, 42 - ReferenceWidth(label, TFontFace::Sans, 16),
                  y - ReferenceHeight(TFontFace::Sans, 16) / 2, label, TFontFace::Sans, 16);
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

  // Every fifth cell is labelled: 5 at the m tick 185 and the sigma tick 415, and so on.
  for (int32_t i = 1; i <= 4; ++i) {
    const std::string label = std::to_string(5 * i);
    EXPECT_TRUE(MLabelAt(p, 60 + 125 * i, label));
    EXPECT_TRUE(SigmaLabelAt(p, 540 - 125 * i, label));
  }
  const int32_t h = ReferenceHeight(TFontFace::Sans, 16);
  EXPECT_TRUE(TextAt(p, 582, 525 - h / 2, "m", TFontFace::Sans, 16));
  EXPECT_TRUE(TextAt(p, 50 - ReferenceWidth("|S|", TFontFace::Symbol, 16) / 2, 0, "|S|",
                     TFontFace::Symbol, 16));
}

TEST_F(PictureExportImage, SmallestAndLargestGrids) {
  // One row: the sigma labels 1 and 2 mark the bottom and the top edge.
  const TCanvas one = Export(1, 2);
  ASSERT_EQ(one.Width(), 600);
  ASSERT_EQ(one.Height(), 580);
  EXPECT_EQ(SigmaTickRows(one), (std::vector<int32_t>{40, 540}));
  EXPECT_EQ(MTickColumns(one), (std::vector<int32_t>{60, 560}));
  EXPECT_TRUE(SigmaLabelAt(one, 540, "1"));
  EXPECT_TRUE(SigmaLabelAt(one, 40, "2"));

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

TCanvas PlainPicture(const TModel& model) {
  TCanvas map;
  const TMapGeometry g = InitMainImage(map, model, kSimpleKind);
  UpdateMainImage(map, model, kSimpleKind, SimpleAlgorithmColors);
  return ComposeSaveImage(map, g);
}

// Outcomes that tie no cell leave the picture byte for byte as it is without any.
TEST_F(PictureExportFile, WithoutTiedCellsThePictureIsThePlainOne) {
  const TModel model = FilledModel();
  const TCanvas plain = PlainPicture(model);
  TOutcomeGrid none, untied;
  untied.Set(3, 4, {TVerdict::Decided, 7, {}, 2.0});
  untied.Set(4, 4, {TVerdict::Undetermined, 8, {}, std::nullopt});
  untied.Set(5, 4, {TVerdict::Tie, 9, {}, std::nullopt});    // tied with nobody
  untied.Set(6, 4, {TVerdict::Tie, 3, {11}, std::nullopt});  // shows 10, tied are 3 and 11
  for (const char* ext : {".bmp", ".png"}) {
    ASSERT_EQ(SavePicture(plain, Path(std::string("plain") + ext)), "");
    const std::string want = Slurp(Path(std::string("plain") + ext));
    for (const auto& [name, ties] : std::vector<std::pair<std::string, const TOutcomeGrid*>>{
             {"nullptr", nullptr}, {"empty", &none}, {"untied", &untied}}) {
      const std::string path = Path(name + ext);
      ASSERT_EQ(SaveMapPicture(model, kSimpleKind, SimpleAlgorithmColors, path, ties), "");
      EXPECT_EQ(Slurp(path), want) << name << ext;
    }
  }
}

TEST_F(PictureExportFile, TiedCellsAreStripedAndTheNoteExplainsThem) {
  const TModel model = FilledModel();
  const int best = (3 + 4) % 14;  // of cell (3, 4)
  TOutcomeGrid ties;
  ties.Set(3, 4, {TVerdict::Tie, best, {2, 9}, std::nullopt});
  ties.Set(5, 6, {TVerdict::Decided, (5 + 6) % 14, {}, std::nullopt});
  // Cell (3, 4) draws best, then 2 and 9 in stripes of 4 from its first inner pixel.
  TCanvas map;
  const TMapGeometry g = InitMainImage(map, model, kSimpleKind);
  UpdateMainImage(map, model, kSimpleKind, SimpleAlgorithmColors);
  ASSERT_EQ(PaintTiedCells(map, model, kSimpleKind, SimpleAlgorithmColors, ties), 1);
  TCanvas picture = ComposeSaveImage(map, g);
  DrawTiesNote(picture);
  ASSERT_EQ(SaveMapPicture(model, kSimpleKind, SimpleAlgorithmColors, Path("t.bmp"), &ties), "");
  const QImage back(QString::fromStdString(Path("t.bmp")));
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture.Image());

  const TRect r = MapCellRect(g, 3, 4);
  const int32_t x0 = kExportMapLeft + r.Left + 1, y0 = kExportMapTop + r.Top + 1;
  for (const auto& [dx, dy, index] : std::vector<std::tuple<int32_t, int32_t, int>>{
           {0, 0, best}, {3, 0, best}, {4, 0, 2}, {0, 4, 2}, {8, 0, 9}, {12, 0, best}})
    EXPECT_EQ(picture.Pixel(x0 + dx, y0 + dy), SimpleAlgorithmColors[index]) << dx << "," << dy;
  EXPECT_TRUE(IsBlack(picture, x0 - 1, y0 - 1));  // the outline stays

  // Everything else is the plain picture: the decided cell, the frame, the axes.
  const TCanvas plain = PlainPicture(model);
  for (int32_t y = 0; y < plain.Height(); ++y)
    for (int32_t x = 0; x < plain.Width(); ++x) {
      const bool cell = x >= kExportMapLeft + r.Left && x < kExportMapLeft + r.Right &&
                        y >= kExportMapTop + r.Top && y < kExportMapTop + r.Bottom;
      const bool note = y < kExportMapTop && x >= kTiesSwatchLeft;
      if (!cell && !note) {
        ASSERT_EQ(picture.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
      }
    }

  // The note: a striped swatch and its text beside it, in the free top margin.
  const int32_t sx = kTiesSwatchLeft, sy = kTiesSwatchTop;
  EXPECT_TRUE(IsBlack(picture, sx, sy));
  EXPECT_TRUE(IsBlack(picture, sx + kTiesSwatchSize - 1, sy + kTiesSwatchSize - 1));
  const TColor dark = picture.Pixel(sx + 1, sy + 1), light = picture.Pixel(sx + 4, sy + 1);
  EXPECT_FALSE(dark == light);
  EXPECT_FALSE(dark == kWhite);
  EXPECT_EQ(picture.Pixel(sx + 7, sy + 1), dark);
  const int32_t h = ReferenceHeight(TFontFace::Sans, 8);
  const int32_t tx = sx + kTiesSwatchSize + 6;
  EXPECT_TRUE(
      TextAt(picture, tx, sy + (kTiesSwatchSize - h) / 2, kTiesNoteText, TFontFace::Sans, 8));
  EXPECT_LE(tx + ReferenceWidth(kTiesNoteText, TFontFace::Sans, 8), picture.Width());
  EXPECT_LE(sy + kTiesSwatchSize, kExportMapTop);
}

// The tests above compare the saved file with a picture drawn by the same
// code; here the file's own pixels are read where the colours must be: a
// decided cell in its best algorithm's colour, a tied cell's stripes in the
// colours of its tie, the outline between them.
TEST_F(PictureExportFile, TheSavedFilesPixelsShowTheCellsAndTheStripes) {
  const TModel model = FilledModel();
  const int best = (3 + 4) % 14;
  TOutcomeGrid ties;
  ties.Set(3, 4, {TVerdict::Tie, best, {2, 9}, std::nullopt});
  for (const char* name : {"f.bmp", "f.png"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(SaveMapPicture(model, kSimpleKind, SimpleAlgorithmColors, Path(name), &ties), "");
    const QImage back(QString::fromStdString(Path(name)));
    ASSERT_FALSE(back.isNull());
    const auto pixel = [&back](int32_t x, int32_t y) {
      const QRgb c = back.pixel(x, y);
      return TColor{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                    static_cast<uint8_t>(qBlue(c))};
    };
    TCanvas map;
    const TMapGeometry g = InitMainImage(map, model, kSimpleKind);  // the cells' places only
    const TRect tied = MapCellRect(g, 3, 4), decided = MapCellRect(g, 5, 6);
    const int32_t x0 = kExportMapLeft + tied.Left + 1, y0 = kExportMapTop + tied.Top + 1;
    for (const auto& [dx, index] :
         {std::pair{0, best}, std::pair{4, 2}, std::pair{8, 9}, std::pair{12, best}})
      EXPECT_EQ(pixel(x0 + dx, y0), SimpleAlgorithmColors[index]) << dx;
    EXPECT_EQ(pixel(x0 - 1, y0 - 1), test::kBlack);
    EXPECT_EQ(pixel(kExportMapLeft + (decided.Left + decided.Right) / 2,
                    kExportMapTop + (decided.Top + decided.Bottom) / 2),
              SimpleAlgorithmColors[(5 + 6) % 14]);
  }
}

}  // namespace
}  // namespace mb
