#pragma once
// The best-algorithm map: one square per grid cell (m, sigma) of a search
// kind in the colour of the cell's fastest algorithm. m grows from left to
// right, sigma from the bottom row (sigma = 2) to the top row (MaxSigma).

#include <cstdint>
#include <span>

#include "core/color.h"
#include "core/model.h"
#include "platform/canvas.h"

namespace mb {

// The group box the map is centred in.
inline constexpr int32_t kMapBoxWidth = 521, kMapBoxHeight = 529;
// Cells at least this many pixels wide and high get a black outline.
inline constexpr int32_t kMapOutlineMinCell = 7;

struct TMapGeometry {
  int32_t CellWidth = 0, CellHeight = 0;  // the kind's cell size s (both equal)
  int32_t MaxM = 0, MaxSigma = 0;
  int32_t Width = 0, Height = 0;  // s * MaxM by s * (MaxSigma - 1)
  int32_t Left = 0, Top = 0;      // position of the picture inside the group box
};

// The map geometry of kind 0, 1 or 2 from its settings and cell size; all
// zero for another kind.
TMapGeometry MapGeometry(const TModel& model, int32_t kind);

// Pixels of cell (m, sigma), right and bottom bound exclusive.
TRect MapCellRect(const TMapGeometry& g, int32_t m, int32_t sigma);

// Makes map a white picture of the kind's map size and returns the geometry.
TMapGeometry InitMainImage(TCanvas& map, const TModel& model, int32_t kind);

// Paints one cell in color: outlined in black when the cell is at least
// kMapOutlineMinCell pixels in both directions, plainly filled otherwise.
void PaintMapCell(TCanvas& map, const TMapGeometry& g, int32_t m, int32_t sigma, TColor color);

// Paints cell (m, sigma) of kind in colour best of the kind's colour table
// (white for an index the table lacks).
void PaintMapCell(TCanvas& map, const TModel& model, int32_t kind, std::span<const TColor> colors,
                  int32_t m, int32_t sigma, int best);

// Paints every cell of kind from its result grid with the best enabled
// algorithm, sigma by sigma from 2 and m from 1; nothing is cleared first.
void UpdateMainImage(TCanvas& map, const TModel& model, int32_t kind,
                     std::span<const TColor> colors);

// The cell under picture pixel (x, y): m = x / s + 1, sigma = MaxSigma - y / s,
// both divisions truncating toward zero. Returns false when that cell is not
// on the grid (m outside 1..MaxM or sigma outside 2..MaxSigma).
bool MapCellAt(const TMapGeometry& g, int32_t x, int32_t y, int32_t& m, int32_t& sigma);

// What a pointer event over the map does to the selected cell of kind. A
// click selects the cell under the pointer, also when it is selected already;
// a move selects it only when alwaysUpdate is set and it is not the selected
// one. Returns true when the cell (m, sigma) was selected and the comparison
// chart must show it; false leaves selection and chart alone, as does a
// position off the grid.
bool SelectMapCell(TModel& model, int32_t kind, int32_t x, int32_t y, bool click, bool alwaysUpdate,
                   int32_t& m, int32_t& sigma);

}  // namespace mb
