#pragma once
// Pixel checks shared by the picture tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

// Whether text in face and size stands at (x, y) in picture: every pixel of
// its box within rows [fromRow, toRow) is black exactly where the same text
// drawn alone on white is black.
inline ::testing::AssertionResult TextAt(const TCanvas& picture, int32_t x, int32_t y,
                                         const std::string& text, TFontFace face, int32_t size,
                                         int32_t fromRow = INT32_MIN, int32_t toRow = INT32_MAX) {
  TCanvas alone(picture.Width(), picture.Height());
  alone.SetFontFace(face);
  alone.SetFontSize(size);
  alone.SetTextBackground(TTextBackground::Transparent);
  alone.TextOut(x, y, text);
  const int32_t w = alone.TextWidth(text), h = alone.TextHeight(text);
  int32_t inked = 0;
  for (int32_t row = std::max(y, fromRow); row < std::min(y + h, toRow); ++row)
    for (int32_t col = x; col < x + w; ++col) {
      const bool want = IsBlack(alone, col, row);
      inked += want;
      if (want != IsBlack(picture, col, row))
        return ::testing::AssertionFailure() << "\"" << text << "\" at (" << x << ", " << y
                                             << ") differs at pixel (" << col << ", " << row << ")";
    }
  if (inked == 0) return ::testing::AssertionFailure() << "\"" << text << "\" has no ink there";
  return ::testing::AssertionSuccess();
}

}  // namespace mb::test
