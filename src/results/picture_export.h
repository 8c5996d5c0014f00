#pragma once
// The exported map picture: the best-algorithm map framed by axis ticks,
// numbers and axis names, with its proposed file name; and the writing of
// any picture to a file.

#include <cstdint>
#include <span>
#include <string>

#include "core/cell_outcomes.h"
#include "core/model.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "results/map_image.h"

namespace mb {

// Where the map sits in the exported picture, and how much larger than the
// map the picture is.
inline constexpr int32_t kExportMapLeft = 60, kExportMapTop = 40;
inline constexpr int32_t kExportExtraWidth = 100, kExportExtraHeight = 80;

// Distance between two labelled ticks of an axis with n values: 1 up to 10,
// 5 up to 50, 10 up to 100, 20 up to 200, 50 above.
int32_t AxisTickStep(int32_t n);

// The proposed file name of the exported map of kind:
// "Simple_%d_%d_%s_(%d).bmp" with MaxM, MaxSigma, text size name and
// iterations; "Multi_..._%d_(%d).bmp" and "Approx_..._%d_(%d).bmp" with Count
// or ErrorQuote before the iterations. "" for another kind.
std::string SaveImageName(const TModel& model, int32_t kind);

// Draws into picture (white, map width + 100 by map height + 80) the map at
// (60, 40), the ticks and numbers of m below it and of sigma left of it, and
// the axis names "m" and "|S|" (the latter in the symbol face).
// With rows (a run over real texts, one name per row from the bottom row up),
// each row is labelled by its name in 8 points instead of the sigma ticks,
// shortened to fit the margin, and the axis is named "Text".
void GenerateSaveImage(TCanvas& picture, const TCanvas& map, const TMapGeometry& g,
                       std::span<const std::string> rows = {});

// A new white picture of the right size with GenerateSaveImage drawn into it.
TCanvas ComposeSaveImage(const TCanvas& map, const TMapGeometry& g,
                         std::span<const std::string> rows = {});

// name as a row label at most width pixels wide in the canvas's current
// font: whole, else without its extension, else cut with a trailing "~".
std::string FitRowLabel(const TCanvas& canvas, const std::string& name, int32_t width);

// The note on tied cells in the picture's top margin, right of the sigma
// axis name: a striped swatch at (kTiesSwatchLeft, kTiesSwatchTop) of
// kTiesSwatchSize pixels and kTiesNoteText in 8 points beside it.
inline constexpr int32_t kTiesSwatchLeft = 76, kTiesSwatchTop = 11, kTiesSwatchSize = 18;
inline constexpr const char* kTiesNoteText = "striped: tied cells (best and tied algorithms)";
void DrawTiesNote(TCanvas& picture);

// The legend beside an exported map: a row of kMapLegendRow pixels from the
// map's top for each algorithm listed, a swatch of its colour outlined in
// black and its name in 8 points; the column starts kMapLegendGap pixels
// right of the framed picture.
inline constexpr int32_t kMapLegendGap = 10, kMapLegendRow = 18, kMapLegendSwatch = 14;
// The framed picture widened by the legend of the algorithms whose entry in
// shown is true (all when shown is empty), in catalogue order; the picture
// is made taller where the rows need it. Left of the legend it is the framed
// picture unchanged.
TCanvas AddMapLegend(const TCanvas& framed, std::span<const TColor> colors,
                     std::span<const char* const> names, std::span<const bool> shown = {});

// Writes picture to path atomically: PNG when the name ends in ".png" (any
// case), else an uncompressed 24-bit BMP. Returns "" or the message
// "Datei "%s" kann nicht erstellt werden. %s".
std::string SavePicture(const TCanvas& picture, const std::string& path);

// Paints the map of kind (0, 1 or 2) from its grid as the main window shows
// it, frames it and writes it to path (as "Bild speichern" does). Creates the
// offscreen application for the text if the process has none. With ties, a
// tied cell is drawn in the colours of its tied algorithms (PaintTiedCells)
// and, when there is one, the note explains the stripes; without ties, or
// with outcomes that tie no cell, the picture is the plain one. With legend
// names, the algorithms enabled in the kind get a legend beside the picture
// (AddMapLegend). Returns "" or the message.
// With rows, the rows are real texts labelled as GenerateSaveImage says,
// each at least kTextRowHeight pixels tall.
inline constexpr int32_t kTextRowHeight = 16;
std::string SaveMapPicture(const TModel& model, int32_t kind, std::span<const TColor> colors,
                           const std::string& path, const TOutcomeGrid* ties = nullptr,
                           std::span<const char* const> legend = {},
                           std::span<const std::string> rows = {});

}  // namespace mb
