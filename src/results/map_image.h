#pragma once
// The best-algorithm map: one square per grid cell (m, sigma) of a search
// kind in the colour of the cell's fastest algorithm. m grows from left to
// right, sigma from the bottom row (sigma = 2) to the top row (MaxSigma).

#include <cstdint>
#include <span>
#include <vector>

#include "core/cell_outcomes.h"
#include "core/model.h"
#include "platform/canvas.h"
#include "platform/color.h"

namespace mb {

// The group box the map is centred in.
inline constexpr int32_t kMapBoxWidth = 521, kMapBoxHeight = 529;
// Cells at least this many pixels wide and high get a black outline.
inline constexpr int32_t kMapOutlineMinCell = 7;
// Tied cells at least this many pixels wide and high are striped; smaller
// ones show the best algorithm's colour alone.
inline constexpr int32_t kMapStripeMinCell = 3;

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

// The width of one stripe of a tied cell (measured along a row): a sixth of
// the cell, at least one pixel.
int32_t TiedStripeWidth(const TMapGeometry& g);

// Paints a tied cell in diagonal stripes (rising from bottom left to top
// right) that cycle through colours, colours[0] at the cell's top-left
// corner. The outline follows PaintMapCell; a cell smaller than
// kMapStripeMinCell is filled with colours[0] alone. Nothing for no colours.
void PaintTiedMapCell(TCanvas& map, const TMapGeometry& g, int32_t m, int32_t sigma,
                      std::span<const TColor> colors);

// The colours a cell is striped in: the shown best's first, then every other
// enabled algorithm of the outcome's tied group (its best and TiedWith) in
// catalogue order. Empty, and the cell plain, unless the verdict is Tie or
// Equal and the group holds shownBest and at least one more enabled algorithm
// (after the legend has switched algorithms off, a verdict about others no
// longer applies). Indices the colour table lacks show white.
std::vector<TColor> TiedColors(const TCellOutcome& outcome, int shownBest,
                               std::span<const bool> enabled, std::span<const TColor> colors);

// Paints cell (m, sigma) of kind in colour best of the kind's colour table
// (white for an index the table lacks).
void PaintMapCell(TCanvas& map, const TModel& model, int32_t kind, std::span<const TColor> colors,
                  int32_t m, int32_t sigma, int best);

// Paints every cell of kind from its result grid with the best enabled
// algorithm, sigma by sigma from 2 and m from 1; nothing is cleared first.
void UpdateMainImage(TCanvas& map, const TModel& model, int32_t kind,
                     std::span<const TColor> colors);

// Paints cell (m, sigma) of kind in stripes when outcome makes it a tied cell
// (see TiedColors, with the best enabled algorithm of the kind's grid as the
// shown best); returns whether it did. A plain cell is left as it is.
bool PaintTiedCell(TCanvas& map, const TModel& model, int32_t kind, std::span<const TColor> colors,
                   const TCellOutcome& outcome, int32_t m, int32_t sigma);

// Paints every tied cell of kind (see TiedColors) over the map in stripes;
// other cells stay as they are. Returns the number of cells striped.
int32_t PaintTiedCells(TCanvas& map, const TModel& model, int32_t kind,
                       std::span<const TColor> colors, const TOutcomeGrid& outcomes);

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
