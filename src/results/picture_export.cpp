#include "results/picture_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "core/format.h"
#include "core/kind_state.h"
#include "results/atomic_file.h"

namespace mb {

namespace {

constexpr TColor kBlack{0, 0, 0};

// The kinds as a picture's file name begins.
constexpr const char* kImageNamePrefix[kKindCount] = {"Simple", "Multi", "Approx"};

bool EndsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

}  // namespace

int32_t AxisTickStep(int32_t n) {
  if (n <= 10) return 1;
  if (n <= 50) return 5;
  if (n <= 100) return 10;
  if (n <= 200) return 20;
  return 50;
}

std::string SaveImageName(const TModel& model, int32_t kind) {
  // The kind as the name begins, and after the text size its own setting.
  char name[160] = "";
  WithKind(kind, [&](auto k) {
    using Kind = decltype(k);
    const TSettings& s = model.State<Kind>().Settings;
    const std::string size = TextSizeName(s.TextSize);
    const char* prefix = kImageNamePrefix[Kind::Kind];
    if constexpr (Kind::OwnSetting != nullptr)
      std::snprintf(name, sizeof name, "%s_%d_%d_%s_%d_(%d).bmp", prefix, s.MaxM, s.MaxSigma,
                    size.c_str(), s.*Kind::OwnSetting, s.Iterations);
    else
      std::snprintf(name, sizeof name, "%s_%d_%d_%s_(%d).bmp", prefix, s.MaxM, s.MaxSigma,
                    size.c_str(), s.Iterations);
  });
  return name;
}

std::string FitRowLabel(const TCanvas& canvas, const std::string& name, int32_t width) {
  if (canvas.TextWidth(name) <= width) return name;
  std::string label = name;
  const std::size_t dot = label.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    label.resize(dot);
    if (canvas.TextWidth(label) <= width) return label;
  }
  while (label.size() > 1 && canvas.TextWidth(label + "~") > width) label.pop_back();
  return label + "~";
}

namespace {

// One label per row, centred on it, right-aligned against the ticks.
void DrawRowLabels(TCanvas& picture, const TMapGeometry& g, std::span<const std::string> rows) {
  const int32_t sh = g.CellHeight;
  picture.SetFontSize(8);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int32_t sigma = static_cast<int32_t>(i) + 2;
    if (sigma > g.MaxSigma) break;
    const int32_t top = (g.MaxSigma - sigma) * sh + kExportMapTop;
    Line(picture, 55, top + sh / 2, 50, top + sh / 2);
    const std::string label = FitRowLabel(picture, rows[i], 46);
    picture.TextOut(48 - picture.TextWidth(label), top + (sh - picture.TextHeight(label)) / 2,
                    label);
  }
  picture.SetFontSize(16);
  picture.TextOut(4, 0, "Text");
}

}  // namespace

void GenerateSaveImage(TCanvas& picture, const TCanvas& map, const TMapGeometry& g,
                       std::span<const std::string> rows) {
  const int32_t pw = picture.Width(), ph = picture.Height();
  const int32_t s = g.CellWidth, sh = g.CellHeight;
  picture.Draw(kExportMapLeft, kExportMapTop, map);
  if (s <= 0 || sh <= 0) return;
  picture.SetPenColor(kBlack);
  picture.SetFontColor(kBlack);
  picture.SetFontFace(TFontFace::Sans);
  picture.SetFontSize(16);
  picture.SetTextBackground(TTextBackground::Transparent);

  picture.TextOut(pw - 18, ph - 30 - picture.TextHeight("m") / 2, "m");

  // m: a tick under the right edge of every step-th column.
  Line(picture, 60, ph - 35, 60, ph - 25);
  const int32_t stepM = AxisTickStep(g.MaxM);
  for (int32_t v = stepM, x = 60 + v * s; x <= pw - 40; v += stepM, x += stepM * s) {
    Line(picture, x, ph - 35, x, ph - 25);
    const std::string label = std::to_string(v);
    picture.TextOut(x - picture.TextWidth(label) / 2, ph - 25, label);
  }

  if (!rows.empty()) return DrawRowLabels(picture, g, rows);

  // sigma: a tick beside the top edge of every step-th row.
  Line(picture, 55, (g.MaxSigma - 1) * sh + 40, 45, (g.MaxSigma - 1) * sh + 40);
  const int32_t stepSigma = AxisTickStep(g.MaxSigma);
  for (int32_t v = stepSigma, y = (g.MaxSigma - v) * sh + 40; y >= 40;
       v += stepSigma, y -= stepSigma * sh) {
    Line(picture, 55, y, 45, y);
    const std::string label = std::to_string(v);
    picture.TextOut(42 - picture.TextWidth(label), y - picture.TextHeight(label) / 2, label);
  }

  picture.SetFontFace(TFontFace::Symbol);
  picture.TextOut(50 - picture.TextWidth("|S|") / 2, 0, "|S|");
  picture.SetFontFace(TFontFace::Sans);
}

void DrawTiesNote(TCanvas& picture) {
  TCanvas swatch;
  TMapGeometry g;
  g.CellWidth = g.CellHeight = kTiesSwatchSize;
  g.MaxM = 1;
  g.MaxSigma = 2;
  swatch.Reset(kTiesSwatchSize, kTiesSwatchSize);
  const TColor stripes[] = {{96, 96, 96}, {224, 224, 224}};
  PaintTiedMapCell(swatch, g, 1, 2, stripes);
  picture.Draw(kTiesSwatchLeft, kTiesSwatchTop, swatch);

  const TFontFace face = picture.FontFace();
  const int32_t size = picture.FontSize();
  const TColor color = picture.FontColor();
  const TTextBackground background = picture.TextBackground();
  picture.SetFontFace(TFontFace::Sans);
  picture.SetFontSize(8);
  picture.SetFontColor(kBlack);
  picture.SetTextBackground(TTextBackground::Transparent);
  const int32_t h = picture.TextHeight(kTiesNoteText);
  picture.TextOut(kTiesSwatchLeft + kTiesSwatchSize + 6, kTiesSwatchTop + (kTiesSwatchSize - h) / 2,
                  kTiesNoteText);
  picture.SetFontFace(face);
  picture.SetFontSize(size);
  picture.SetFontColor(color);
  picture.SetTextBackground(background);
}

TCanvas ComposeSaveImage(const TCanvas& map, const TMapGeometry& g,
                         std::span<const std::string> rows) {
  TCanvas picture(map.Width() + kExportExtraWidth, map.Height() + kExportExtraHeight);
  GenerateSaveImage(picture, map, g, rows);
  return picture;
}

TCanvas AddMapLegend(const TCanvas& framed, std::span<const TColor> colors,
                     std::span<const char* const> names, std::span<const bool> shown) {
  TCanvas picture(framed.Width(), framed.Height());  // for measuring in 8 points
  picture.SetFontFace(TFontFace::Sans);
  picture.SetFontSize(8);
  std::vector<std::size_t> rows;
  int32_t widest = 0;
  for (std::size_t i = 0; i < names.size() && i < colors.size(); ++i) {
    if (!shown.empty() && (i >= shown.size() || !shown[i])) continue;
    rows.push_back(i);
    widest = std::max(widest, picture.TextWidth(names[i]));
  }
  const int32_t left = framed.Width() + kMapLegendGap;
  const int32_t width = left + kMapLegendSwatch + 6 + widest + kMapLegendGap;
  const int32_t height = std::max(
      framed.Height(), kExportMapTop + static_cast<int32_t>(rows.size()) * kMapLegendRow + 10);
  picture.Reset(width, height);
  picture.Draw(0, 0, framed);
  picture.SetPenColor(kBlack);
  picture.SetFontColor(kBlack);
  picture.SetTextBackground(TTextBackground::Transparent);
  int32_t top = kExportMapTop;
  for (const std::size_t i : rows) {
    const int32_t swatchTop = top + (kMapLegendRow - kMapLegendSwatch) / 2;
    picture.SetBrushColor(colors[i]);
    picture.Rectangle(left, swatchTop, left + kMapLegendSwatch, swatchTop + kMapLegendSwatch);
    picture.TextOut(left + kMapLegendSwatch + 6,
                    top + (kMapLegendRow - picture.TextHeight(names[i])) / 2, names[i]);
    top += kMapLegendRow;
  }
  return picture;
}

std::string SavePicture(const TCanvas& picture, const std::string& path) {
  if (!EndsWithPng(path)) return WriteFileAtomically(path, picture.BmpBytes());
  const std::string bytes = picture.PngBytes();
  if (bytes.empty()) return "Datei \"" + path + "\" kann nicht erstellt werden. Das Bild ist leer.";
  return WriteFileAtomically(path, bytes);
}

std::string SaveMapPicture(const TModel& model, int32_t kind, std::span<const TColor> colors,
                           const std::string& path, const TOutcomeGrid* ties,
                           std::span<const char* const> legend, std::span<const std::string> rows) {
  EnsureGuiApplication();
  // Rows of real texts are few: tall enough for their labels.
  TModel tall;
  if (!rows.empty()) {
    tall = model;
    VisitKind(tall, kind,
              [](auto& state) { state.CellHeight = std::max(state.CellHeight, kTextRowHeight); });
  }
  const TModel& shown = rows.empty() ? model : tall;
  TCanvas map;
  const TMapGeometry g = InitMainImage(map, shown, kind);
  UpdateMainImage(map, shown, kind, colors);
  const bool tied = ties != nullptr && PaintTiedCells(map, shown, kind, colors, *ties) > 0;
  TCanvas picture = ComposeSaveImage(map, g, rows);
  if (tied) DrawTiesNote(picture);
  if (!legend.empty())
    VisitKind(shown, kind, [&](const auto& state) {
      picture = AddMapLegend(picture, colors, legend, TEnabledWithExtras(state).Span());
    });
  return SavePicture(picture, path);
}

}  // namespace mb
