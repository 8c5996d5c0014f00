#include "results/map_image.h"

#include <algorithm>

#include "core/kind_state.h"

namespace mb {

namespace {

constexpr TColor kWhite{255, 255, 255}, kBlack{0, 0, 0};

// The selected cell of kind, or nothing for another kind.
bool SelectionOf(TModel& model, int32_t kind, int32_t*& selM, int32_t*& selSigma) {
  return VisitKind(model, kind, [&](auto& state) {
    selM = &state.SelM;
    selSigma = &state.SelSigma;
  });
}

TColor ColorOf(std::span<const TColor> colors, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < colors.size() ? colors[index] : kWhite;
}

// The best enabled algorithm of a cell; a cell the grid lacks counts as unmeasured.
// Extra entries (plug-ins) count beside the catalogue's.
template <class Kind>
int BestInCell(const TKindState<Kind>& state, int32_t m, int32_t sigma) {
  if (CellTimes(state.Statistics, m, sigma).empty()) return Kind::DefaultAlgorithm;
  return CellBest(state, m, sigma);
}

}  // namespace

TMapGeometry MapGeometry(const TModel& model, int32_t kind) {
  TMapGeometry g;
  VisitKind(model, kind, [&](const auto& state) {
    g.CellWidth = state.CellWidth;
    g.CellHeight = state.CellHeight;
    g.MaxM = state.Settings.MaxM;
    g.MaxSigma = state.Settings.MaxSigma;
    g.Width = g.CellWidth * g.MaxM;
    g.Height = (g.MaxSigma - 1) * g.CellHeight;
    g.Left = (kMapBoxWidth - g.Width) / 2;
    g.Top = (kMapBoxHeight - g.Height) / 2;
  });
  return g;
}

TRect MapCellRect(const TMapGeometry& g, int32_t m, int32_t sigma) {
  return {(m - 1) * g.CellWidth, (g.MaxSigma - sigma) * g.CellHeight, m * g.CellWidth,
          (g.MaxSigma - sigma + 1) * g.CellHeight};
}

TMapGeometry InitMainImage(TCanvas& map, const TModel& model, int32_t kind) {
  const TMapGeometry g = MapGeometry(model, kind);
  map.Reset(g.Width, g.Height);
  return g;
}

void PaintMapCell(TCanvas& map, const TMapGeometry& g, int32_t m, int32_t sigma, TColor color) {
  const TRect r = MapCellRect(g, m, sigma);
  const TColor pen = map.PenColor(), brush = map.BrushColor();
  map.SetBrushColor(color);
  if (g.CellWidth < kMapOutlineMinCell || g.CellHeight < kMapOutlineMinCell) {
    map.FillRect(r);
  } else {
    map.SetPenColor(kBlack);
    map.Rectangle(r);
  }
  map.SetPenColor(pen);
  map.SetBrushColor(brush);
}

int32_t TiedStripeWidth(const TMapGeometry& g) {
  return std::max<int32_t>(1, g.CellWidth / 6);
}

void PaintTiedMapCell(TCanvas& map, const TMapGeometry& g, int32_t m, int32_t sigma,
                      std::span<const TColor> colors) {
  if (colors.empty()) return;
  PaintMapCell(map, g, m, sigma, colors[0]);
  if (colors.size() < 2 || g.CellWidth < kMapStripeMinCell || g.CellHeight < kMapStripeMinCell)
    return;
  TRect r = MapCellRect(g, m, sigma);
  if (g.CellWidth >= kMapOutlineMinCell && g.CellHeight >= kMapOutlineMinCell)
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  // Pixel (x, y) lies on diagonal d = x + y counted from the corner; each
  // stripe spans w diagonals, so a row is cut into runs of at most w pixels.
  const int32_t w = TiedStripeWidth(g);
  const int64_t n = static_cast<int64_t>(colors.size());
  const TColor brush = map.BrushColor();
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right;) {
      const int32_t d = (x - r.Left) + (y - r.Top);
      const int32_t stripe = d / w;
      const int32_t end = std::min(r.Right, x + (stripe + 1) * w - d);
      map.SetBrushColor(colors[static_cast<std::size_t>(stripe % n)]);
      map.FillRect(x, y, end, y + 1);
      x = end;
    }
  map.SetBrushColor(brush);
}

std::vector<TColor> TiedColors(const TCellOutcome& outcome, int shownBest,
                               std::span<const bool> enabled, std::span<const TColor> colors) {
  if (outcome.Verdict != TVerdict::Tie && outcome.Verdict != TVerdict::Equal) return {};
  const auto on = [&](int i) {
    return i >= 0 && static_cast<std::size_t>(i) < enabled.size() && enabled[i];
  };
  std::vector<int> group;
  if (on(outcome.Best)) group.push_back(outcome.Best);
  for (int i : outcome.TiedWith)
    if (on(i) && std::find(group.begin(), group.end(), i) == group.end()) group.push_back(i);
  std::sort(group.begin(), group.end());
  if (group.size() < 2 || std::find(group.begin(), group.end(), shownBest) == group.end())
    return {};
  std::vector<TColor> result{ColorOf(colors, shownBest)};
  for (int i : group)
    if (i != shownBest) result.push_back(ColorOf(colors, i));
  return result;
}

bool PaintTiedCell(TCanvas& map, const TModel& model, int32_t kind, std::span<const TColor> colors,
                   const TCellOutcome& outcome, int32_t m, int32_t sigma) {
  std::vector<TColor> stripes;
  VisitKind(model, kind, [&](const auto& state) {
    stripes =
        TiedColors(outcome, BestInCell(state, m, sigma), TEnabledWithExtras(state).Span(), colors);
  });
  if (stripes.empty()) return false;
  PaintTiedMapCell(map, MapGeometry(model, kind), m, sigma, stripes);
  return true;
}

int32_t PaintTiedCells(TCanvas& map, const TModel& model, int32_t kind,
                       std::span<const TColor> colors, const TOutcomeGrid& outcomes) {
  const TMapGeometry g = MapGeometry(model, kind);
  int32_t painted = 0;
  for (int32_t sigma = 2; sigma <= g.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= g.MaxM; ++m)
      if (const TCellOutcome* outcome = outcomes.Get(m, sigma))
        painted += PaintTiedCell(map, model, kind, colors, *outcome, m, sigma);
  return painted;
}

void PaintMapCell(TCanvas& map, const TModel& model, int32_t kind, std::span<const TColor> colors,
                  int32_t m, int32_t sigma, int best) {
  PaintMapCell(map, MapGeometry(model, kind), m, sigma, ColorOf(colors, best));
}

void UpdateMainImage(TCanvas& map, const TModel& model, int32_t kind,
                     std::span<const TColor> colors) {
  const TMapGeometry g = MapGeometry(model, kind);
  VisitKind(model, kind, [&](const auto& state) {
    for (int32_t sigma = 2; sigma <= g.MaxSigma; ++sigma)
      for (int32_t m = 1; m <= g.MaxM; ++m)
        PaintMapCell(map, g, m, sigma, ColorOf(colors, BestInCell(state, m, sigma)));
  });
}

bool MapCellAt(const TMapGeometry& g, int32_t x, int32_t y, int32_t& m, int32_t& sigma) {
  if (g.CellWidth <= 0 || g.CellHeight <= 0) return false;
  m = x / g.CellWidth + 1;
  sigma = g.MaxSigma - y / g.CellHeight;
  return m >= 1 && m <= g.MaxM && sigma >= 2 && sigma <= g.MaxSigma;
}

bool SelectMapCell(TModel& model, int32_t kind, int32_t x, int32_t y, bool click, bool alwaysUpdate,
                   int32_t& m, int32_t& sigma) {
  int32_t *selM = nullptr, *selSigma = nullptr;
  if (!SelectionOf(model, kind, selM, selSigma)) return false;
  if (!MapCellAt(MapGeometry(model, kind), x, y, m, sigma)) return false;
  if (!click && (!alwaysUpdate || (m == *selM && sigma == *selSigma))) return false;
  *selM = m;
  *selSigma = sigma;
  return true;
}

}  // namespace mb
