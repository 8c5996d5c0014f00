#pragma once
// The diff map of two runs: the framed layout of the exported map (same
// size, axes and ticks), each compared cell coloured on a diverging scale by
// the time ratio B/A, neutral grey where the change lies inside the noise,
// blue where B is faster, red where it is slower, saturating at kDiffScaleMax
// and its inverse; cells whose winner changed are outlined in black. A
// vertical colour bar with its labels fills the free margin right of the map.

#include <cstdint>
#include <span>
#include <string>

#include "core/run_comparison.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "results/map_image.h"

namespace mb {

inline constexpr double kDiffScaleMax = 2.0;
inline constexpr TColor kDiffNeutral{224, 224, 224};
inline constexpr TColor kDiffFaster{33, 102, 172};
inline constexpr TColor kDiffSlower{178, 24, 43};
// The ratios labelled on the colour bar, top (slowest) first.
inline constexpr double kDiffBarLabels[] = {2.0, 1.25, 1.0, 0.8, 0.5};

// The colour of a ratio B/A: kDiffNeutral at 1 and for neutral cells,
// fading to kDiffSlower at kDiffScaleMax and above and to kDiffFaster at its
// inverse and below, evenly in the logarithm of the ratio.
TColor DiffColor(double ratio, bool neutral = false);

// The geometry of the map of a grid of maxM by maxSigma, as the exported map
// of such a grid has it.
TMapGeometry DiffMapGeometry(int32_t maxM, int32_t maxSigma);

// The colour bar's pixels in the framed picture: kDiffBarWidth wide, beside
// the map's right edge, from the map's top to its bottom where that leaves
// room for the labels, else from the top margin to above the m axis's name.
inline constexpr int32_t kDiffBarGap = 6, kDiffBarWidth = 7;
TRect DiffBarRect(const TMapGeometry& g);

// The map alone: white, every cell of cells with a ratio painted, changed
// winners outlined (2 pixels for cells of kMapOutlineMinCell and more, 1 for
// cells of 3 and more; smaller cells with a changed winner are black).
TCanvas DiffMapImage(const TMapGeometry& g, std::span<const TMapRatio> cells);

// The framed picture with the colour bar and its caption "B/A".
TCanvas ComposeDiffPicture(const TMapGeometry& g, std::span<const TMapRatio> cells);

// Writes the framed picture to path (.png by the extension, else .bmp);
// creates the offscreen application for the text if the process has none.
// Returns "" or the message.
std::string SaveDiffMap(const TMapGeometry& g, std::span<const TMapRatio> cells,
                        const std::string& path);

}  // namespace mb
