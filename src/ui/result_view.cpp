#include "ui/result_view.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "algorithms/kind_registry.h"
#include "core/kind_state.h"
#include "core/run_summary.h"
#include "results/comparison_chart.h"
#include "results/csv_fields.h"
#include "results/json_results.h"
#include "results/picture_export.h"
#include "results/result_file.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace mb::ui {

namespace {

// The legend group of the window's plug-in rows (see the window's legend).
constexpr int kWindowPluginRows = 2;

double Quantile(const std::vector<double>& sorted, double q) {
  const double position = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(position));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

// Microseconds with one decimal in the locale's form, as the chart writes times.
std::string Micro(double ns) {
  return ChartTimeText(static_cast<int64_t>(std::llround(ns)), QLocale::system());
}

// The catalogue's names of kind, then the extra entries'.
std::vector<std::string> EntryNames(int32_t kind, const std::vector<std::string>& extras) {
  const TCatalogueTables tables = CatalogueOf(kind);
  std::vector<std::string> names(tables.Names.begin(), tables.Names.end());
  names.insert(names.end(), extras.begin(), extras.end());
  return names;
}

// The algorithms of a tied cell's group, or none for a cell that is not tied.
std::vector<int> TiedGroup(const TCellOutcome* outcome) {
  if (outcome == nullptr ||
      (outcome->Verdict != TVerdict::Tie && outcome->Verdict != TVerdict::Equal))
    return {};
  std::vector<int> group = outcome->TiedWith;
  group.push_back(outcome->Best);
  return group;
}

}  // namespace

TSampleSpread SpreadOf(std::span<const double> samples) {
  TSampleSpread s;
  if (samples.empty()) return s;
  std::vector<double> sorted(samples.begin(), samples.end());
  std::sort(sorted.begin(), sorted.end());
  s.Count = static_cast<int64_t>(sorted.size());
  s.Median = Quantile(sorted, 0.5);
  s.Lower = Quantile(sorted, 0.25);
  s.Upper = Quantile(sorted, 0.75);
  return s;
}

TResultView::TResultView(TForm1& form) : QObject(&form), form_(form) {
  form_.Image1()->installEventFilter(this);
}

const std::vector<TRowLabel>& TResultView::Rows(int32_t kind) const {
  return opened_[static_cast<std::size_t>(kind)].Rows;
}

const TSampleGrid* TResultView::Samples(int32_t kind) const {
  const auto& samples = opened_[static_cast<std::size_t>(kind)].Samples;
  return samples ? &*samples : nullptr;
}

std::string TResultView::OpenJson(const std::string& path, std::optional<int32_t> kind) {
  TModel& model = form_.Model();
  // Read aside first: a refused file, or one of another kind, changes nothing.
  TModel read;
  TJsonResult result;
  std::vector<TJsonSample> samples;
  const std::string error =
      ReadJsonResult(path, read, result, [&](const TJsonSample& s) { samples.push_back(s); });
  if (!error.empty()) return error;
  const int32_t k = result.Kind;
  if (kind && *kind != k) return WrongKindMessage(*kind);
  if (model.Running && model.SearchMode == k) return kLoadDuringRunMessage;

  TOpened& o = Opened(k);
  o = {};
  o.Open = true;
  o.Rows = std::move(result.Rows);
  WithKind(k, [&](auto kind_type) {
    auto& state = read.State<decltype(kind_type)>();
    o.Extras = state.Extra.Names();
    // Rows of real texts are few: tall enough for their names, as the
    // exported map has them.
    if (!o.Rows.empty()) state.CellHeight = std::max(state.CellHeight, kTextRowHeight);
    model.State<decltype(kind_type)>() = state;
  });
  if (!samples.empty()) {
    const TSettings& s = result.Settings;
    o.Samples.emplace(s.MaxM, s.MaxSigma,
                      static_cast<int32_t>(CatalogueOf(k).Names.size() + o.Extras.size()));
    for (const TJsonSample& x : samples) o.Samples->Add(x.M, x.Sigma, x.Algorithm, x.Ns);
    o.Samples->Finish();
  }
  form_.Outcomes(k) = std::move(result.Outcomes);
  form_.extended_run_[static_cast<std::size_t>(k)] = !o.Extras.empty();
  ShowOpened(k);
  return "";
}

void TResultView::ShowOpened(int32_t kind) {
  TKindPage& p = form_.Page(kind);
  form_.ShowSettings(p, SettingsOf(form_.Model(), kind));
  // The reader switched every entry on; so do the legend's boxes.
  for (QCheckBox* box : p.LegendBoxes) box->setChecked(true);
  AddLegend(kind);
  if (form_.Model().SearchMode != kind) form_.MainPageControl()->setCurrentIndex(kind);
  form_.RebuildMap();
  p.Memo->Append(RunSummary(form_.Model()));
}

void TResultView::AddLegend(int32_t kind) {
  TOpened& o = Opened(kind);
  TKindPage& p = form_.Page(kind);
  if (o.Extras.empty()) return ArrangeLegend(kind);
  o.LegendGroup = next_group_++;
  const std::vector<TColor> colors = ColorsWithExtras(kind, o.Extras);
  const std::size_t catalogue = CatalogueOf(kind).Names.size();
  for (std::size_t e = 0; e < o.Extras.size(); ++e) {
    const int line = static_cast<int>(e);
    auto* square = new QFrame(p.Legend);
    const TColor c = colors[catalogue + e];
    square->setStyleSheet(QString("background-color: rgb(%1,%2,%3); border: 1px solid black;")
                              .arg(c.R)
                              .arg(c.G)
                              .arg(c.B));
    Place(square, 16, 0, 20, 20);
    p.Rows->Add(square, o.LegendGroup, line, 0);
    // An entry of the extended catalogue by its name, any other as a plug-in.
    const bool extended = FindExtendedEntry(kind, o.Extras[e]) != nullptr;
    auto* label =
        new QLabel(QString::fromStdString(o.Extras[e] + (extended ? "" : " (Plug-in)")), p.Legend);
    label->setObjectName("ResultLegend");
    Place(label, 40, 2, 190, 17);
    p.Rows->Add(label, o.LegendGroup, line, 2);
    square->show();
    label->show();
  }
  ArrangeLegend(kind);
}

void TResultView::ArrangeLegend(int32_t kind) {
  const TOpened& o = Opened(kind);
  TKindPage& p = form_.Page(kind);
  // The window's own plug-ins give way to the entries of the result shown.
  p.Rows->SetGroupVisible(kWindowPluginRows, o.LegendGroup < 0);
  for (int group = 3; group < next_group_; ++group)
    p.Rows->SetGroupVisible(group, group == o.LegendGroup);
  const bool scroll = 24 + 24 * (p.Rows->Lines() - 1) + 20 > p.Legend->height() - 4;
  p.Rows->Arrange(scroll);
}

void TResultView::Forget(int32_t kind) {
  TOpened& o = Opened(kind);
  if (!o.Open) return;
  const bool legend = o.LegendGroup >= 0;
  o = {};
  if (legend) ArrangeLegend(kind);
  if (form_.Model().SearchMode == kind)
    for (QLabel* label : row_labels_) label->hide();
}

void TResultView::MapRebuilt(int32_t kind, const TMapGeometry& g) {
  for (QLabel* label : row_labels_) label->deleteLater();
  row_labels_.clear();
  const std::vector<TRowLabel>& rows = Rows(kind);
  QWidget* map = form_.ImgBestAlgorithms();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int32_t sigma = 2 + static_cast<int32_t>(i);
    if (sigma > g.MaxSigma) break;
    const TRect r = MapCellRect(g, 1, sigma);
    auto* label = new QLabel(QString::fromStdString(rows[i].Text), map);
    label->setObjectName("TextRowLabel");
    label->setStyleSheet("background-color: white; color: black; padding: 0px 2px;");
    label->adjustSize();
    const int width = std::min(label->width(), std::max(g.Width / 2, 1));
    const int height = std::min(label->height(), r.Bottom - r.Top);
    Place(label, 2, r.Top + (r.Bottom - r.Top - height) / 2, width, height);
    label->show();
    row_labels_.push_back(label);
  }
}

void TResultView::MarkChart(TCanvas& chart, int32_t kind, int32_t m, int32_t sigma, double scale) {
  bar_tips_.clear();
  bar_count_ = 0;
  const TOpened& o = Opened(kind);
  if (!o.Open) return;
  const std::vector<std::string> names = EntryNames(kind, o.Extras);
  bar_count_ = static_cast<int32_t>(names.size());
  bar_tips_.assign(names.size(), "");
  const std::vector<int> tied = TiedGroup(form_.Outcomes(kind).Get(m, sigma));
  const QLocale locale = QLocale::system();
  chart.SetPenColor({0, 0, 0});
  chart.SetTextBackground(TTextBackground::Transparent);
  for (int32_t i = 0; i < bar_count_; ++i) {
    const TChartBarPlace place = ChartBarPlace(bar_count_, i, scale);
    const int32_t middle = place.Y + (kChartBarStep - 2) / 2;
    const auto index = static_cast<std::size_t>(i);
    const TSampleSpread spread =
        o.Samples ? SpreadOf(o.Samples->Get(m, sigma, i)) : TSampleSpread{};
    std::string& tip = bar_tips_[index];
    if (spread.Count > 0) {
      // A thin line from the lower to the upper quartile, with end ticks.
      const auto at = [&](double ns) {
        return place.X + ChartBarLength(static_cast<int64_t>(std::llround(ns)), place.Scale);
      };
      const int32_t low = at(spread.Lower), high = at(spread.Upper);
      chart.MoveTo(low, middle);
      chart.LineTo(high + 1, middle);
      chart.MoveTo(low, middle - 3);
      chart.LineTo(low, middle + 4);
      chart.MoveTo(high, middle - 3);
      chart.LineTo(high, middle + 4);
      tip = names[index] + ": Median " + Micro(spread.Median) + ", Quartile " +
            Micro(spread.Lower) + " \u2013 " + Micro(spread.Upper) + ", " +
            std::to_string(spread.Count) + (spread.Count == 1 ? " Messung" : " Messungen");
    }
    if (std::find(tied.begin(), tied.end(), i) != tied.end()) {
      // After the time the chart wrote beside the bar.
      int64_t ns = 0;
      VisitKind(form_.Model(), kind, [&](const auto& state) {
        const std::size_t catalogue = state.Enabled.size();
        if (index < catalogue)
          ns = state.Statistics(m, sigma)[index];
        else if (index - catalogue < state.Extra.Count())
          ns = state.Extra.Times(m, sigma)[index - catalogue];
      });
      const int32_t length = ChartBarLength(ns, place.Scale);
      const std::string time = ChartTimeText(ns, locale);
      const int32_t x = place.X + std::min(length, place.ColumnWidth - kChartTextRoom) +
                        chart.TextWidth(time) + 8;
      chart.TextOut(x, place.Y + 1, kTiedBarMark);
      tip += (tip.empty() ? names[index] + ": " : ", ") + kTiedBarMark;
    }
  }
}

bool TResultView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != form_.Image1() || event->type() != QEvent::ToolTip || bar_count_ == 0)
    return QObject::eventFilter(watched, event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QPoint p = help->pos();
  for (int32_t i = 0; i < bar_count_; ++i) {
    const TChartBarPlace place = ChartBarPlace(bar_count_, i, 1);
    if (p.y() < place.Y || p.y() >= place.Y + kChartBarStep - 2 || p.x() < place.X ||
        p.x() >= place.X + place.ColumnWidth)
      continue;
    const std::string& tip = bar_tips_[static_cast<std::size_t>(i)];
    if (tip.empty()) break;
    QToolTip::showText(help->globalPos(), QString::fromStdString(tip), form_.Image1());
    return true;
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

namespace {

// The kind a .dpl file's first four bytes name, or nothing.
std::optional<int32_t> DplKind(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[4] = {};
  if (!in.read(reinterpret_cast<char*>(b), 4)) return std::nullopt;
  const auto kind = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24);
  if (!IsSearchKind(kind)) return std::nullopt;
  return kind;
}

}  // namespace

void OpenResultFile(TForm1& form, const std::string& path) {
  if (EndsWith(path, ".json")) {
    const std::string error = form.Results().OpenJson(path, std::nullopt);
    if (!error.empty()) ShowMessage(&form, TMessageKind::Error, error);
    return;
  }
  // A file of no known kind is refused as one of the page shown.
  const int32_t kind = DplKind(path).value_or(form.Model().SearchMode);
  if (form.Model().SearchMode != kind) form.MainPageControl()->setCurrentIndex(kind);
  form.LoadKindData(kind, path);
}

}  // namespace mb::ui
