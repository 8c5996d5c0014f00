#include "results/diff_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/model.h"
#include "results/picture_export.h"

namespace mb {

namespace {

constexpr TColor kBlack{0, 0, 0};

TColor Mix(TColor from, TColor to, double t) {
  auto channel = [t](uint8_t p, uint8_t q) {
    return static_cast<uint8_t>(std::lround(p + (q - p) * t));
  };
  return {channel(from.R, to.R), channel(from.G, to.G), channel(from.B, to.B)};
}

std::string Label(double ratio) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", ratio);
  return text;
}

// The bar's y of a ratio: the top for kDiffScaleMax, the bottom for its inverse.
int32_t BarY(const TRect& bar, double ratio) {
  const double t = 0.5 - std::log(ratio) / (2 * std::log(kDiffScaleMax));
  return bar.Top + static_cast<int32_t>(std::lround(t * (bar.Bottom - 1 - bar.Top)));
}

}  // namespace

TColor DiffColor(double ratio, bool neutral) {
  if (neutral || !(ratio > 0)) return kDiffNeutral;
  const double t = std::clamp(std::log(ratio) / std::log(kDiffScaleMax), -1.0, 1.0);
  return t >= 0 ? Mix(kDiffNeutral, kDiffSlower, t) : Mix(kDiffNeutral, kDiffFaster, -t);
}

TMapGeometry DiffMapGeometry(int32_t maxM, int32_t maxSigma) {
  TMapGeometry g;
  MapCellSize(maxM, maxSigma, g.CellWidth, g.CellHeight);
  g.MaxM = maxM;
  g.MaxSigma = maxSigma;
  g.Width = g.CellWidth * maxM;
  g.Height = (maxSigma - 1) * g.CellHeight;
  g.Left = (kMapBoxWidth - g.Width) / 2;
  g.Top = (kMapBoxHeight - g.Height) / 2;
  return g;
}

TRect DiffBarRect(const TMapGeometry& g) {
  const int32_t left = kExportMapLeft + g.Width + kDiffBarGap;
  // The labels need about 12 pixels each; beside a short map the bar runs
  // from below its caption to above the m axis's name.
  const int32_t pictureHeight = g.Height + kExportExtraHeight;
  if (g.Height >= 72) return {left, kExportMapTop, left + kDiffBarWidth, kExportMapTop + g.Height};
  return {left, 16, left + kDiffBarWidth, pictureHeight - 44};
}

TCanvas DiffMapImage(const TMapGeometry& g, std::span<const TMapRatio> cells) {
  TCanvas map(g.Width, g.Height);
  for (const TMapRatio& cell : cells) {
    if (!(cell.Ratio > 0) && !cell.WinnerChanged) continue;
    const TRect r = MapCellRect(g, cell.M, cell.Sigma);
    map.SetBrushColor(cell.Ratio > 0 ? DiffColor(cell.Ratio, cell.Neutral) : kDiffNeutral);
    map.FillRect(r);
    if (!cell.WinnerChanged) continue;
    map.SetBrushColor(kBlack);
    const int32_t size = std::min(g.CellWidth, g.CellHeight);
    if (size < 3) {
      map.FillRect(r);
      continue;
    }
    const int32_t w = size >= kMapOutlineMinCell ? 2 : 1;
    map.FillRect(r.Left, r.Top, r.Right, r.Top + w);
    map.FillRect(r.Left, r.Bottom - w, r.Right, r.Bottom);
    map.FillRect(r.Left, r.Top, r.Left + w, r.Bottom);
    map.FillRect(r.Right - w, r.Top, r.Right, r.Bottom);
  }
  return map;
}

TCanvas ComposeDiffPicture(const TMapGeometry& g, std::span<const TMapRatio> cells) {
  TCanvas picture = ComposeSaveImage(DiffMapImage(g, cells), g);
  const TRect bar = DiffBarRect(g);
  if (bar.Bottom - bar.Top < 2) return picture;
  for (int32_t y = bar.Top; y < bar.Bottom; ++y) {
    const double t = 1 - 2.0 * (y - bar.Top) / (bar.Bottom - 1 - bar.Top);  // 1 top, -1 bottom
    picture.SetBrushColor(DiffColor(std::pow(kDiffScaleMax, t)));
    picture.FillRect(bar.Left, y, bar.Right, y + 1);
  }
  picture.SetPenColor(kBlack);
  picture.SetFontColor(kBlack);
  picture.SetFontFace(TFontFace::Condensed);
  picture.SetFontSize(8);
  picture.SetTextBackground(TTextBackground::Transparent);
  const std::string caption = "B/A";
  picture.TextOut(bar.Left, std::max(0, bar.Top - 4 - picture.TextHeight(caption)), caption);
  // Labels top down, each left out where it would touch the one above.
  int32_t lastBottom = -1000;
  const bool tall = bar.Bottom - bar.Top >= 60;
  for (const double ratio : kDiffBarLabels) {
    if (!tall && ratio != kDiffScaleMax && ratio != 1.0 && ratio != 1 / kDiffScaleMax) continue;
    const int32_t y = BarY(bar, ratio);
    const std::string text = Label(ratio);
    const int32_t h = picture.TextHeight(text);
    const int32_t top = y - h / 2;
    if (top < lastBottom) continue;
    picture.MoveTo(bar.Right, y);
    picture.LineTo(bar.Right + 3, y);
    picture.TextOut(bar.Right + 4, top, text);
    lastBottom = top + h;
  }
  return picture;
}

std::string SaveDiffMap(const TMapGeometry& g, std::span<const TMapRatio> cells,
                        const std::string& path) {
  EnsureGuiApplication();
  return SavePicture(ComposeDiffPicture(g, cells), path);
}

}  // namespace mb
