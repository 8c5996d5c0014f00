#pragma once
// The comparison chart: for one grid cell of a search kind a horizontal bar
// per algorithm, as long as its measured time, with the time written after
// the bar.

#include <QLocale>
#include <cstdint>
#include <span>
#include <string>

#include "core/model.h"
#include "platform/canvas.h"
#include "platform/color.h"

namespace mb {

inline constexpr int32_t kChartWidth = 1017, kChartHeight = 281;
// Microseconds per pixel at program start (scale position 200).
inline constexpr double kInitialChartScale = 20.0;
// A time text never starts further right than this many pixels before the right edge.
inline constexpr int32_t kChartTextRoom = 60;

// Microseconds per pixel of bar length for a scale track-bar position:
// position / 10 while the exact kind's text size is below 50 MiB, position * 2
// from there on (large texts take long, so the bars need a coarser scale).
double ChartScale(int32_t position, int32_t simpleTextSize);

// The scale at which the longest bar of cell (m, sigma) of kind is
// kChartWidth - kChartTextRoom pixels long, the longest that keeps its time
// text beside it; fallback when the cell holds no positive time.
double FillingChartScale(const TModel& model, int32_t kind, int32_t m, int32_t sigma,
                         double fallback);

// Pixels of the bar of a time: round(ns / scale / 1000), halves to even,
// limited to the 32-bit range.
int32_t ChartBarLength(int64_t ns, double scale);

// "1234,6 µs" (tenths of a microsecond, rounded half away from zero, with the
// locale's decimal separator and no digit grouping), or "- nicht ausgeführt -"
// for 0.
std::string ChartTimeText(int64_t ns, const QLocale& locale);

// Where the chart puts bar i of count bars: a bar every kChartBarStep pixels
// below the two heading lines, kChartBarStep - 2 high; bars beyond a
// column's room go on in further columns side by side, each drawn at the
// scale times the number of columns.
inline constexpr int32_t kChartBarStep = 17;
struct TChartBarPlace {
  int32_t X = 0, Y = 0, ColumnWidth = 0;
  double Scale = 0;  // the scale the bar's length is drawn at
};
TChartBarPlace ChartBarPlace(int32_t count, int32_t i, double scale);

// The chart of one cell: a white kChartWidth by kChartHeight picture with the
// header lines for sigma and m and the bar of algorithm i at y = 17 * (i + 2),
// 15 pixels high, filled with colors[i] (white where the table has no entry).
TCanvas DrawComparisonChart(std::span<const int64_t> times, std::span<const TColor> colors,
                            double scale, int32_t m, int32_t sigma, const QLocale& locale);

// The chart of cell (m, sigma) of kind from its result grid; a cell the grid
// does not hold (such as (0, 0) before anything was selected) shows every
// algorithm as not executed.
TCanvas UpdateDetailImage(const TModel& model, int32_t kind, std::span<const TColor> colors,
                          double scale, int32_t m, int32_t sigma,
                          const QLocale& locale = QLocale::system());

// Writes that chart as a picture file (".png" by its extension, BMP
// otherwise), creating the offscreen application for the text if the process
// has none. Returns "" or the message of the failed write.
std::string SaveComparisonChart(const TModel& model, int32_t kind, std::span<const TColor> colors,
                                double scale, int32_t m, int32_t sigma, const std::string& path);

}  // namespace mb
