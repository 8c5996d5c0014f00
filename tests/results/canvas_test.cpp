// The raster canvas: where each primitive puts its pixels, text boxes, the
// marker symbol, and pictures written to files.

#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <filesystem>
#include <set>
#include <utility>

#include "picture_check.h"
#include "results/marker.h"
#include "results/picture_export.h"
#include "temp_dir.h"

namespace mb {
namespace {

using test::IsBlack;
using test::kBlack;
using test::kWhite;

constexpr TColor kRed{255, 0, 0}, kBlue{0, 0, 255};

// The pixels of c that are not white.
std::set<std::pair<int, int>> Inked(const TCanvas& c) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (!(c.Pixel(x, y) == kWhite)) out.insert({x, y});
  return out;
}

std::set<std::pair<int, int>> Box(int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> out;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) out.insert({x, y});
  return out;
}

TEST(Canvas, RectanglesExcludeTheirRightAndBottomBound) {
  TCanvas c(20, 20);
  c.SetBrushColor(kRed);
  c.FillRect(2, 3, 6, 5);
  EXPECT_EQ(Inked(c), Box(2, 3, 6, 5));
  c.FillRect(8, 8, 8, 12);  // empty
  c.FillRect(9, 9, 7, 7);   // inverted: empty
  EXPECT_EQ(Inked(c), Box(2, 3, 6, 5));

  TCanvas r(20, 20);
  r.SetPenColor(kBlack);
  r.SetBrushColor(kBlue);
  r.Rectangle(2, 2, 7, 6);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x < 7 && y >= 2 && y < 6;
      const bool border = inside && (x == 2 || x == 6 || y == 2 || y == 5);
      const TColor want = border ? kBlack : inside ? kBlue : kWhite;
      ASSERT_EQ(r.Pixel(x, y), want) << x << "," << y;
    }
  TCanvas thin(20, 20);
  thin.SetBrushColor(kBlue);
  thin.Rectangle(4, 1, 5, 9);  // one pixel wide: all outline
  thin.Rectangle(9, 1, 9, 9);  // zero wide: nothing
  EXPECT_EQ(Inked(thin), Box(4, 1, 5, 9));
  EXPECT_EQ(thin.Pixel(4, 5), kBlack);
}

TEST(Canvas, LinesLeaveOutTheirEndPixelAndWalkOnlyThePicture) {
  struct Case {
    int x1, y1, x2, y2;
    std::set<std::pair<int, int>> pixels;
  };
  const Case cases[] = {
      {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
      {2, 6, 2, 3, {{2, 6}, {2, 5}, {2, 4}}},
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},  // halves round up
      {3, 3, 3, 3, {}},
      // Far outside the picture: only the visible part is drawn.
      {5, -2000000000, 5, 2000000000,
       [] {
         std::set<std::pair<int, int>> col;
         for (int y = 0; y < 10; ++y) col.insert({5, y});
         return col;
       }()},
      {-1000000000, -1000000000, 1000000000, 1000000000,
       [] {
         std::set<std::pair<int, int>> diagonal;
         for (int k = 0; k < 10; ++k) diagonal.insert({k, k});
         return diagonal;
       }()},
  };
  for (const Case& k : cases) {
    TCanvas c(10, 10);
    c.MoveTo(k.x1, k.y1);
    c.LineTo(k.x2, k.y2);
    EXPECT_EQ(Inked(c), k.pixels) << k.x1 << "," << k.y1 << " -> " << k.x2 << "," << k.y2;
    EXPECT_EQ(c.PenPos(), (TPoint{k.x2, k.y2}));
  }

  // Both directions of a slanted line share their inner pixels.
  TCanvas there(30, 30), back(30, 30);
  there.MoveTo(2, 3);
  there.LineTo(27, 14);
  back.MoveTo(27, 14);
  back.LineTo(2, 3);
  auto a = Inked(there), b = Inked(back);
  a.erase({2, 3});
  b.erase({27, 14});
  EXPECT_EQ(a, b);
}

TEST(Canvas, EllipseAndPolygonStayInsideTheirBounds) {
  TCanvas c(20, 20);
  c.SetPenColor(kBlack);
  c.SetBrushColor(kRed);
  c.Ellipse(2, 2, 10, 10);
  const auto circle = Inked(c);
  for (const auto& [x, y] : circle) {
    EXPECT_TRUE(x >= 2 && x < 10 && y >= 2 && y < 10) << x << "," << y;
    EXPECT_TRUE(circle.count({11 - x, y}) && circle.count({x, 11 - y})) << "not symmetric";
  }
  EXPECT_EQ(c.Pixel(2, 5), kBlack);  // edge
  EXPECT_EQ(c.Pixel(9, 6), kBlack);
  EXPECT_EQ(c.Pixel(5, 5), kRed);    // inside
  EXPECT_EQ(c.Pixel(2, 2), kWhite);  // corner of the box

  TCanvas t(20, 20);
  t.SetPenColor(kBlack);
  t.SetBrushColor(kRed);
  const std::array<TPoint, 3> triangle = {{{10, 2}, {14, 10}, {6, 10}}};
  t.Polygon(triangle);
  for (const TPoint& p : triangle) EXPECT_EQ(t.Pixel(p.X, p.Y), kBlack);
  EXPECT_EQ(t.Pixel(10, 8), kRed);
  for (const auto& [x, y] : Inked(t)) EXPECT_TRUE(x >= 6 && x <= 14 && y >= 2 && y <= 10);
  EXPECT_EQ(t.PenPos(), (TPoint{0, 0}));  // a polygon leaves the pen where it was
}

TEST(Canvas, DrawCopiesAPictureClipped) {
  TCanvas small(4, 3);
  small.SetBrushColor(kRed);
  small.FillRect(0, 0, 4, 3);
  small.SetBrushColor(kBlue);
  small.FillRect(3, 2, 4, 3);
  TCanvas c(10, 10);
  c.Draw(-1, 8, small);
  EXPECT_EQ(Inked(c), Box(0, 8, 3, 10));
  EXPECT_EQ(c.Pixel(2, 9), kRed);
  c.Draw(7, 1, small);  // the blue corner falls off the right edge
  EXPECT_EQ(Inked(c).size(), 6u + 9u);
  EXPECT_EQ(c.Pixel(9, 3), kRed);
  c.Draw(6, 6, small);
  EXPECT_EQ(c.Pixel(9, 8), kBlue);
}

class CanvasText : public test::PictureTest {};

// Text on its own is exactly what Qt draws with the promised font at the
// given corner, measured as Qt measures it: every face, small and large
// sizes, umlauts and the micro sign, and a corner above and left of the
// picture, where only the visible part is drawn.
TEST_F(CanvasText, TextIsQtsTextAtTheCornerInThePromisedFont) {
  struct Case {
    TFontFace face;
    int32_t size, x, y;
    std::string text;
  };
  const Case cases[] = {
      {TFontFace::Sans, 8, 10, 5, "Wert 42"},
      {TFontFace::Sans, 16, 3, 30, "Alphabetgr\u00f6\u00dfe: 12"},
      {TFontFace::Condensed, 14, 20, 12, "1234,6 \u00b5s (ms)"},
      {TFontFace::Symbol, 16, 3, 3, "|S|"},
      {TFontFace::Symbol, 14, 100, 20, "aSw"},
      {TFontFace::Sans, 16, -9, -6, "Musterl\u00e4nge"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    TCanvas c(200, 60);
    c.SetFontFace(k.face);
    c.SetFontSize(k.size);
    c.SetTextBackground(TTextBackground::Transparent);
    c.TextOut(k.x, k.y, k.text);
    EXPECT_TRUE(test::TextAt(c, k.x, k.y, k.text, k.face, k.size));
    EXPECT_TRUE(c.Image() == test::ReferenceText(200, 60, k.x, k.y, k.text, k.face, k.size));
    EXPECT_EQ(c.TextWidth(k.text), test::ReferenceWidth(k.text, k.face, k.size));
    EXPECT_EQ(c.TextHeight(k.text), test::ReferenceHeight(k.face, k.size));
  }
  EXPECT_EQ(FontPixels(8), 11);
  EXPECT_EQ(FontPixels(14), 19);
  EXPECT_EQ(FontPixels(16), 21);
}

TEST_F(CanvasText, OpaqueTextFillsItsBoxTransparentTextDoesNot) {
  const std::string text = "Wert 42";
  const int w = test::ReferenceWidth(text, TFontFace::Sans, 16);
  const int h = test::ReferenceHeight(TFontFace::Sans, 16);
  for (const TTextBackground background : {TTextBackground::Opaque, TTextBackground::Transparent}) {
    const bool opaque = background == TTextBackground::Opaque;
    SCOPED_TRACE(opaque ? "opaque" : "transparent");
    TCanvas c(200, 60);
    c.SetBrushColor(kBlue);
    c.FillRect(0, 0, 200, 60);
    c.SetBrushColor(kRed);
    c.SetFontSize(16);
    c.SetTextBackground(background);
    c.TextOut(10, 5, text);
    EXPECT_EQ(c.TextHeight(text), c.TextHeight("x"));  // a line height, whatever the text
    EXPECT_TRUE(test::TextAt(c, 10, 5, text, TFontFace::Sans, 16));
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool inBox = x >= 10 && x < 10 + w && y >= 5 && y < 5 + h;
        const TColor p = c.Pixel(x, y);
        if (p == kBlack) {
          ASSERT_TRUE(inBox) << x << "," << y;
        } else {
          ASSERT_EQ(p, inBox && opaque ? kRed : kBlue) << x << "," << y;
        }
      }
  }
}

TEST(Marker, KindsDrawEightPixelsAroundTheCentreAndKeepTheColours) {
  for (int kind = 0; kind <= 4; ++kind) {
    TCanvas c(30, 30);
    c.SetPenColor(kBlue);
    c.SetBrushColor(kWhite);
    c.MoveTo(1, 1);
    DrawMarker(c, 15, 12, kRed, kind);
    EXPECT_EQ(c.PenPos(), (TPoint{15, 12})) << kind;
    EXPECT_EQ(c.PenColor(), kBlue);
    EXPECT_EQ(c.BrushColor(), kWhite);
    const auto inked = Inked(c);
    if (kind == 0) {
      EXPECT_EQ(inked, Box(11, 8, 19, 16));
    }
    if (kind == 4) {
      EXPECT_TRUE(inked.empty());
      continue;
    }
    EXPECT_EQ(c.Pixel(15, 12), kRed) << kind;
    for (const auto& [x, y] : inked) {
      EXPECT_EQ(c.Pixel(x, y), kRed);
      EXPECT_TRUE(x >= 11 && x <= 19 && y >= 8 && y <= 16) << kind << ": " << x << "," << y;
    }
  }
  // The apex of the triangles: up for kind 2, down for kind 3.
  TCanvas up(30, 30), down(30, 30);
  DrawMarker(up, 15, 12, kRed, 2);
  DrawMarker(down, 15, 12, kRed, 3);
  EXPECT_EQ(up.Pixel(15, 8), kRed);
  EXPECT_EQ(up.Pixel(11, 8), kWhite);
  EXPECT_EQ(up.Pixel(11, 16), kRed);
  EXPECT_EQ(down.Pixel(15, 16), kRed);
  EXPECT_EQ(down.Pixel(11, 16), kWhite);
  EXPECT_EQ(down.Pixel(11, 8), kRed);
}

class PictureFile : public test::TempDirTest {};

// A small picture with odd width (row padding) and distinct colours.
TCanvas Sample() {
  TCanvas c(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      c.SetBrushColor({static_cast<uint8_t>(30 * x), static_cast<uint8_t>(50 * y),
                       static_cast<uint8_t>(x * y)});
      c.FillRect(x, y, x + 1, y + 1);
    }
  return c;
}

TEST_F(PictureFile, BmpIsUncompressed24BitAndReadsBackTheSame) {
  const TCanvas picture = Sample();
  for (const std::string name : {"p.bmp", "p.png", "p.PNG"}) {
    ASSERT_EQ(SavePicture(picture, Path(name)), "");
    const QImage back(QString::fromStdString(Path(name)));
    ASSERT_EQ(back.size(), picture.Image().size()) << name;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(back.pixel(x, y), picture.Image().pixel(x, y)) << name << " " << x << "," << y;
  }
  const std::string bmp = Slurp(Path("p.bmp"));
  ASSERT_EQ(bmp.size(), 54u + 5 * 24);  // rows of 21 bytes padded to 24
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(bmp[28], 24);  // bits per pixel
  EXPECT_EQ(bmp[30], 0);   // no compression
  EXPECT_EQ(Slurp(Path("p.png")).substr(1, 3), "PNG");
}

TEST_F(PictureFile, FailedWriteReportsAndLeavesNothing) {
  const std::string path = Path("missing/p.bmp");
  const std::string message = SavePicture(Sample(), path);
  EXPECT_EQ(message.rfind("Datei \"" + path + "\" kann nicht erstellt werden. ", 0), 0u) << message;
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

}  // namespace
}  // namespace mb
