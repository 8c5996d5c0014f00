#pragma once
// A pixel of a picture as the program's colour type, for tests that check
// what a window or a file shows.

#include <QImage>

#include "platform/color.h"

namespace mb::test {

inline TColor PixelOf(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return {static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
          static_cast<uint8_t>(qBlue(c))};
}

}  // namespace mb::test
