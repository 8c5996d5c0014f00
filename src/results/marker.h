#pragma once
// The marker symbol of the line charts and their legends.

#include <cstdint>

#include "platform/canvas.h"
#include "platform/color.h"

namespace mb {

// Draws a marker 8 pixels wide and high around (x, y) in color, outline and
// inside alike: kind 0 a square, 1 a circle, 2 a triangle with its apex up,
// 3 one with its apex down; other kinds draw nothing. In every case the pen
// position ends at (x, y), so the next LineTo starts at the marker's centre,
// and the pen and brush colours are as before.
void DrawMarker(TCanvas& canvas, int32_t x, int32_t y, TColor color, int32_t kind);

}  // namespace mb
