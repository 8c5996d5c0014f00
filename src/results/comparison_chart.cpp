#include "results/comparison_chart.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "core/kind_state.h"
#include "results/picture_export.h"

namespace mb {

namespace {

constexpr TColor kWhite{255, 255, 255}, kBlack{0, 0, 0};

}  // namespace

double ChartScale(int32_t position, int32_t simpleTextSize) {
  return simpleTextSize < kLargestTextSize ? position / 10.0 : position * 2.0;
}

double FillingChartScale(const TModel& model, int32_t kind, int32_t m, int32_t sigma,
                         double fallback) {
  int64_t longest = 0;
  VisitKind(model, kind, [&](const auto& state) {
    for (const int64_t t : CellTimes(state.Statistics, m, sigma)) longest = std::max(longest, t);
  });
  if (longest <= 0) return fallback;
  return static_cast<double>(longest) / 1000.0 / (kChartWidth - kChartTextRoom);
}

int32_t ChartBarLength(int64_t ns, double scale) {
  const double length = std::nearbyint(static_cast<double>(ns) / scale / 1000.0);
  if (std::isnan(length)) return 0;
  if (length >= 2147483647.0) return INT32_MAX;
  if (length <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(length);
}

std::string ChartTimeText(int64_t ns, const QLocale& locale) {
  if (ns == 0) return "- nicht ausgef\u00fchrt -";
  const uint64_t magnitude = ns < 0 ? 0 - static_cast<uint64_t>(ns) : static_cast<uint64_t>(ns);
  const uint64_t tenths = (magnitude + 50) / 100;
  std::string text = ns < 0 && tenths != 0 ? "-" : "";
  text += std::to_string(tenths / 10);
  text += locale.decimalPoint().toStdString();
  text += std::to_string(tenths % 10);
  return text + " \u00b5s";
}

TChartBarPlace ChartBarPlace(int32_t count, int32_t i, double scale) {
  // 14 bars, a catalogue's, fill the chart's height. More (plug-ins, the
  // extended catalogue) go on in further columns, each bar shortened by the
  // number of columns so that the longest still fits its column with its time.
  const int32_t per_column = (kChartHeight - 2) / kChartBarStep - 2;
  const int32_t columns = std::max<int32_t>(1, (count + per_column - 1) / per_column);
  TChartBarPlace place;
  place.ColumnWidth = kChartWidth / columns;
  place.X = place.ColumnWidth * (i / per_column);
  place.Y = kChartBarStep * (i % per_column + 2);
  place.Scale = scale * columns;
  return place;
}

TCanvas DrawComparisonChart(std::span<const int64_t> times, std::span<const TColor> colors,
                            double scale, int32_t m, int32_t sigma, const QLocale& locale) {
  TCanvas chart(kChartWidth, kChartHeight);
  chart.TextOut(0, 2, "Alphabetgr\u00f6\u00dfe: " + std::to_string(sigma));
  chart.TextOut(0, 19, "Musterl\u00e4nge: " + std::to_string(m));
  chart.SetPenColor(kBlack);
  chart.SetTextBackground(TTextBackground::Transparent);
  const auto count = static_cast<int32_t>(times.size());
  for (int32_t i = 0; i < count; ++i) {
    const TChartBarPlace place = ChartBarPlace(count, i, scale);
    const auto index = static_cast<std::size_t>(i);
    const int32_t length = ChartBarLength(times[index], place.Scale);
    chart.SetBrushColor(index < colors.size() ? colors[index] : kWhite);
    chart.Rectangle(place.X, place.Y, place.X + length, place.Y + kChartBarStep - 2);
    chart.TextOut(place.X + std::min(length, place.ColumnWidth - kChartTextRoom), place.Y + 1,
                  ChartTimeText(times[index], locale));
  }
  return chart;
}

TCanvas UpdateDetailImage(const TModel& model, int32_t kind, std::span<const TColor> colors,
                          double scale, int32_t m, int32_t sigma, const QLocale& locale) {
  std::vector<int64_t> times;
  VisitKind(model, kind, [&](const auto& state) {
    times.assign(state.Enabled.size(), 0);
    const std::span<const int64_t> cell = CellTimes(state.Statistics, m, sigma);
    std::copy(cell.begin(), cell.end(), times.begin());
    // Plug-in entries after the catalogue's.
    if (state.Extra.Count() > 0 && !cell.empty())
      for (const int64_t t : state.Extra.Times(m, sigma)) times.push_back(t);
  });
  return DrawComparisonChart(times, colors, scale, m, sigma, locale);
}

std::string SaveComparisonChart(const TModel& model, int32_t kind, std::span<const TColor> colors,
                                double scale, int32_t m, int32_t sigma, const std::string& path) {
  EnsureGuiApplication();
  return SavePicture(UpdateDetailImage(model, kind, colors, scale, m, sigma), path);
}

}  // namespace mb
