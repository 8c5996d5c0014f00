#pragma once
// Pixel checks shared by the picture tests.
//
// Text is checked against Qt itself: the tests build the font the pictures
// promise (DejaVu Sans, its condensed cut for the condensed face, the size in
// points at 96 dots per inch, no antialiasing) and draw or measure with a
// QPainter and QFontMetrics of their own, never with the canvas under test.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/canvas.h"

namespace mb::test {

inline constexpr TColor kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Text needs a QGuiApplication; the canvas makes an offscreen one on demand,
// but the tests make sure of it up front so a missing platform fails loudly.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureGuiApplication()); }
};

inline bool IsBlack(const TCanvas& c, int32_t x, int32_t y) {
  return c.Pixel(x, y) == kBlack;
}

inline QFont ReferenceFont(TFontFace face, int32_t points) {
  const bool condensed = face == TFontFace::Condensed;
  QFont font(condensed ? QStringLiteral("DejaVu Sans Condensed") : QStringLiteral("DejaVu Sans"));
  if (condensed) font.setStretch(QFont::Condensed);
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// The characters text shows as: in the symbol face the Latin letters become
// the Greek letters on the same keys of a classic symbol font.
inline QString ReferenceShown(const std::string& text, TFontFace face) {
  QString shown = QString::fromStdString(text);
  if (face != TFontFace::Symbol) return shown;
  static const QString upper = QString::fromUtf16(
      u"\u0391\u0392\u03a7\u0394\u0395\u03a6\u0393\u0397\u0399\u03d1\u039a\u039b\u039c"
      u"\u039d\u039f\u03a0\u0398\u03a1\u03a3\u03a4\u03a5\u03c2\u03a9\u039e\u03a8\u0396");
  static const QString lower = QString::fromUtf16(
      u"\u03b1\u03b2\u03c7\u03b4\u03b5\u03c6\u03b3\u03b7\u03b9\u03d5\u03ba\u03bb\u03bc"
      u"\u03bd\u03bf\u03c0\u03b8\u03c1\u03c3\u03c4\u03c5\u03d6\u03c9\u03be\u03c8\u03b6");
  for (QChar& c : shown) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') c = upper[u - u'A'];
    if (u >= u'a' && u <= u'z') c = lower[u - u'a'];
  }
  return shown;
}

// Advance width of text and line height (ascent plus descent) in face and size.
inline int32_t ReferenceWidth(const std::string& text, TFontFace face, int32_t points) {
  return QFontMetrics(ReferenceFont(face, points)).horizontalAdvance(ReferenceShown(text, face));
}
inline int32_t ReferenceHeight(TFontFace face, int32_t points) {
  return QFontMetrics(ReferenceFont(face, points)).height();
}

// A white picture of width by height with text drawn on it by Qt alone, its
// top-left corner at (x, y), so its baseline one ascent below y.
inline QImage ReferenceText(int32_t width, int32_t height, int32_t x, int32_t y,
                            const std::string& text, TFontFace face, int32_t points) {
  const QFont font = ReferenceFont(face, points);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), ReferenceShown(text, face));
  return image;
}

// Whether text in face and size stands with its top-left corner at (x, y) in
// picture: every pixel of its box (advance width by line height) within rows
// [fromRow, toRow) is black exactly where ReferenceText is black.
inline ::testing::AssertionResult TextAt(const TCanvas& picture, int32_t x, int32_t y,
                                         const std::string& text, TFontFace face, int32_t size,
                                         int32_t fromRow = INT32_MIN, int32_t toRow = INT32_MAX) {
  const QImage alone = ReferenceText(picture.Width(), picture.Height(), x, y, text, face, size);
  const QFontMetrics metrics(ReferenceFont(face, size));
  const QString shown = ReferenceShown(text, face);
  const int32_t w = metrics.horizontalAdvance(shown), h = metrics.height();
  const int32_t top = std::max({y, fromRow, 0});
  const int32_t bottom = std::min({y + h, toRow, picture.Height()});
  int32_t inked = 0;
  for (int32_t row = top; row < bottom; ++row)
    for (int32_t col = std::max(x, 0); col < std::min(x + w, picture.Width()); ++col) {
      const bool want = alone.pixel(col, row) == qRgb(0, 0, 0);
      inked += want;
      if (want != IsBlack(picture, col, row))
        return ::testing::AssertionFailure()
               << "\"" << text << "\" at (" << x << ", " << y << ") differs at pixel (" << col
               << ", " << row << "): " << (want ? "no ink" : "ink") << " where Qt puts "
               << (want ? "ink" : "none");
    }
  if (inked == 0) return ::testing::AssertionFailure() << "\"" << text << "\" has no ink there";
  return ::testing::AssertionSuccess();
}

}  // namespace mb::test
