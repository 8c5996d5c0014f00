#pragma once
// The detail chart: the medians of a detail measurement of one search kind as
// one polyline per enabled algorithm over the points of the varying quantity
// (m with sigma fixed, or sigma with m fixed), with markers at staggered steps
// and axes with ticks and labels.
//
// Plot band: left X0 = 60, top Y0 = 40, width W = picture width - 100, height
// H = picture height - 80. Three track bars choose what is visible: Scale S
// and Offset O the time range O^2 .. O^2 + S^2 microseconds, Resolution R the
// distance between two drawn points.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/canvas.h"
#include "platform/color.h"

namespace mb {

// What the chart draws for one search kind, as the detail measurement keeps
// it. Medians holds one record of N times per point v = 0..VarValue, back to
// back (entry (v, i) at v * N + i), in tenths of a microsecond, 0 meaning no
// value; records missing at the end count as 0. N is the size of Enabled;
// LineColors and Markers need at least N entries.
struct TDetailChartData {
  int32_t Kind = 0;        // 0 exact, 1 multi-pattern, 2 approximate: picks the marker rhythm
  int32_t Modus = 0;       // 0: sigma fixed, m = 1..VarValue; 1: m fixed, sigma = 2..VarValue
  int32_t VarValue = 150;  // last point of the varying quantity
  std::span<const int64_t> Medians;
  std::span<const bool> Enabled;
  std::span<const TColor> LineColors;
  std::span<const uint8_t> Markers;  // marker kinds of DrawMarker
};

// Views per-point records of N medians (such as the per-iteration time arrays
// of the model, one record per point) as the flat Medians of TDetailChartData.
template <std::size_t N>
std::span<const int64_t> MedianRecords(const std::vector<std::array<int64_t, N>>& records) {
  static_assert(sizeof(std::array<int64_t, N>) == N * sizeof(int64_t));
  if (records.empty()) return {};
  return {records.front().data(), records.size() * N};
}

// Positions of the three track bars.
struct TDetailTrackBars {
  int32_t Scale = 75;      // S, 1..2500
  int32_t Offset = 0;      // O, 0..250
  int32_t Resolution = 1;  // R, 1..10
};

inline constexpr int32_t kDetailChartWidth = 650, kDetailChartHeight = 650;

// The face and size of the labels. The classic 16-point face was narrow; in
// the plain face at that size the widest time labels ("1000" to "6000", right
// edge at X0 - 18) would start left of the picture. The condensed face at 14
// points (19 pixels, about the classic 21-pixel character height) keeps every
// label inside: "6000" is some 37 pixels wide.
inline constexpr TFontFace kDetailLabelFace = TFontFace::Condensed;
inline constexpr int32_t kDetailLabelSize = 14;

// The plot band of a picture and the ranges mapped onto it.
struct TDetailFrame {
  int32_t X0 = 60, Y0 = 40;
  int32_t W = 0, H = 0;
  int32_t VarValue = 1;
  int32_t Scale = 75, Offset = 0;
};

TDetailFrame DetailFrame(int32_t width, int32_t height, int32_t varValue,
                         const TDetailTrackBars& bars);

// Column of value v of the varying quantity: X0 + round(W / VarValue * v),
// halves to even; X0 when VarValue is below 1.
int32_t ValueToX(const TDetailFrame& f, int32_t v);

// Row of time t (tenths of a microsecond): Y0 + H - round(H / S^2 * (t / 10 -
// O^2)), halves to even, limited to the 32-bit range. O^2 lands on Y0 + H,
// O^2 + S^2 on Y0.
int32_t ValueToY(const TDetailFrame& f, int32_t t);

// Distance between two ticks of an axis that ends at top (at least 1): with D
// the power of ten above top and q = D / top, D / k rounded down to a
// multiple of 5 for k = 10 (q <= 1), 20 (q = 2, 3) or 50 (q >= 4), and 1 where
// that is below 5.
int64_t DetailTickStep(int64_t top);

// Erases the rows above and below the plot band and draws the time axis (ticks
// every DetailTickStep(S^2 + O^2) microseconds, labelled in µs or, from a step
// of 1000 on, in ms), the axis of the varying quantity ("m" for modus 0, "|S|"
// in the symbol face otherwise) with its ticks, and the unit.
void DrawAxes(TCanvas& picture, const TDetailFrame& f, int32_t modus);

// The whole chart on a new white picture of width by height pixels.
TCanvas DrawDetailChart(int32_t width, int32_t height, const TDetailChartData& data,
                        const TDetailTrackBars& bars);

}  // namespace mb
