#include "results/marker.h"

#include <array>

namespace mb {

void DrawMarker(TCanvas& canvas, int32_t x, int32_t y, TColor color, int32_t kind) {
  const TColor pen = canvas.PenColor(), brush = canvas.BrushColor();
  canvas.SetPenColor(color);
  canvas.SetBrushColor(color);
  switch (kind) {
    case 0:
      canvas.Rectangle(x - 4, y - 4, x + 4, y + 4);
      break;
    case 1:
      canvas.Ellipse(x - 4, y - 4, x + 4, y + 4);
      break;
    case 2: {
      const std::array<TPoint, 3> up = {{{x, y - 4}, {x + 4, y + 4}, {x - 4, y + 4}}};
      canvas.Polygon(up);
      break;
    }
    case 3: {
      const std::array<TPoint, 3> down = {{{x, y + 4}, {x + 4, y - 4}, {x - 4, y - 4}}};
      canvas.Polygon(down);
      break;
    }
    default:
      break;
  }
  canvas.MoveTo(x, y);
  canvas.SetBrushColor(brush);
  canvas.SetPenColor(pen);
}

}  // namespace mb
