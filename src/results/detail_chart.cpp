#include "results/detail_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/kinds.h"
#include "results/marker.h"

namespace mb {

namespace {

constexpr TColor kWhite{255, 255, 255}, kBlack{0, 0, 0};

int32_t Saturate(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

}  // namespace

TDetailFrame DetailFrame(int32_t width, int32_t height, int32_t varValue,
                         const TDetailTrackBars& bars) {
  TDetailFrame f;
  f.W = width - 100;
  f.H = height - 80;
  f.VarValue = varValue;
  f.Scale = std::clamp(bars.Scale, 1, 2500);
  f.Offset = std::clamp(bars.Offset, 0, 250);
  return f;
}

int32_t ValueToX(const TDetailFrame& f, int32_t v) {
  if (f.VarValue < 1) return f.X0;
  return Saturate(f.X0 + std::nearbyint(static_cast<double>(f.W) / f.VarValue * v));
}

int32_t ValueToY(const TDetailFrame& f, int32_t t) {
  const double s2 = static_cast<double>(f.Scale) * f.Scale;
  const double o2 = static_cast<double>(f.Offset) * f.Offset;
  return Saturate(f.Y0 + f.H - std::nearbyint(f.H / s2 * (t / 10.0 - o2)));
}

int64_t DetailTickStep(int64_t top) {
  if (top < 1) return 1;
  int64_t power = 1;  // the power of ten above top: 10^(number of digits of top)
  for (int64_t rest = top; rest > 0; rest /= 10) power *= 10;
  const int64_t q = power / top;
  const int64_t k = q <= 1 ? 10 : q <= 3 ? 20 : 50;
  const int64_t step = power / k / 5 * 5;
  return step < 5 ? 1 : step;
}

void DrawAxes(TCanvas& picture, const TDetailFrame& f, int32_t modus) {
  const int32_t pw = picture.Width(), ph = picture.Height();
  const int32_t x0 = f.X0, y0 = f.Y0, bottom = f.Y0 + f.H;
  picture.SetPenColor(kBlack);
  picture.SetBrushColor(kWhite);
  picture.SetFontColor(kBlack);
  picture.SetTextBackground(TTextBackground::Opaque);
  picture.SetFontFace(kDetailLabelFace);
  picture.SetFontSize(kDetailLabelSize);

  // Time axis ticks, in microseconds; labelled in milliseconds for big steps.
  const int64_t top = int64_t{f.Scale} * f.Scale + int64_t{f.Offset} * f.Offset;
  const int64_t timeStep = DetailTickStep(top);
  for (int64_t u = timeStep; u <= top / timeStep * timeStep; u += timeStep) {
    const int32_t y = ValueToY(f, Saturate(10 * u));
    Line(picture, x0 - 5, y, x0 - 15, y);
    const std::string label = std::to_string(timeStep >= 1000 ? u / 1000 : u);
    picture.TextOut(x0 - 18 - picture.TextWidth(label), y - picture.TextHeight(label) / 2, label);
  }

  // Only the plot band keeps what was drawn so far.
  picture.FillRect(0, bottom, pw, ph);
  picture.FillRect(0, 0, pw, y0);

  Line(picture, x0 - 10, y0, x0 - 10, bottom + 10);
  const std::string unit = timeStep < 1000 ? "(\u00b5s)" : "(ms)";
  picture.TextOut(x0 - 18 - picture.TextWidth(unit), y0 - picture.TextHeight(unit) - 5, unit);

  Line(picture, x0 - 10, bottom + 10, x0 + f.W, bottom + 10);
  const std::string name = modus == 0 ? "m" : "|S|";
  if (modus != 0) picture.SetFontFace(TFontFace::Symbol);
  picture.TextOut(x0 + f.W + 10, bottom + 10 - picture.TextHeight(name) / 2, name);
  picture.SetFontFace(kDetailLabelFace);

  if (f.VarValue < 1) return;
  const int64_t varStep = DetailTickStep(f.VarValue);
  for (int64_t u = varStep; u <= f.VarValue / varStep * varStep; u += varStep) {
    const int32_t x = ValueToX(f, static_cast<int32_t>(u));
    Line(picture, x, bottom + 5, x, bottom + 15);
    const std::string label = std::to_string(u);
    picture.TextOut(x - picture.TextWidth(label) / 2, bottom + 20, label);
  }
}

TCanvas DrawDetailChart(int32_t width, int32_t height, const TDetailChartData& data,
                        const TDetailTrackBars& bars) {
  TCanvas picture(width, height);
  const TDetailFrame f = DetailFrame(width, height, data.VarValue, bars);
  const int32_t step = std::clamp(bars.Resolution, 1, 10);
  // Markers on every period-th step, algorithm i first at step (stagger * i) mod period.
  const bool approx = data.Kind == kApproxKind;
  const int32_t period = approx ? 7 : 13, stagger = approx ? 3 : 5;
  const std::size_t n = data.Enabled.size();
  auto median = [&](int64_t v, std::size_t i) -> int32_t {
    if (v < 0) return 0;
    const std::size_t at = static_cast<std::size_t>(v) * n + i;
    return at < data.Medians.size() ? Saturate(data.Medians[at]) : 0;
  };

  for (std::size_t i = 0; i < n && i < data.LineColors.size() && i < data.Markers.size(); ++i) {
    if (!data.Enabled[i]) continue;
    const TColor color = data.LineColors[i];
    picture.SetPenColor(color);
    int64_t v = int64_t{data.Modus} + 1;
    picture.MoveTo(ValueToX(f, Saturate(v)), ValueToY(f, median(v, i)));
    for (int64_t c = 0; v <= data.VarValue; v += step, ++c) {
      const int32_t t = median(v, i);
      if (t == 0) continue;
      const int32_t x = ValueToX(f, static_cast<int32_t>(v)), y = ValueToY(f, t);
      picture.LineTo(x, y);
      if (c % period == (stagger * static_cast<int64_t>(i)) % period)
        DrawMarker(picture, x, y, color, data.Markers[i]);
    }
  }

  DrawAxes(picture, f, data.Modus);
  return picture;
}

}  // namespace mb
