#include "ui/detail_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>
#include <string>

#include "algorithms/kind_registry.h"
#include "core/kind_state.h"
#include "core/settings.h"
#include "platform/program_folder.h"
#include "results/detail_chart.h"
#include "results/detail_file.h"
#include "results/marker.h"
#include "results/picture_export.h"
#include "runs/detail_runs.h"
#include "ui/gui_detail_host.h"
#include "ui/message_box.h"

namespace mb::ui {

namespace {

constexpr int kClientWidth = 1001, kClientHeight = 671;

void SetCaption(QLabel* label, const char* caption) {
  label->setText(QString::fromUtf8(caption));
  label->adjustSize();
}

QPushButton* Button(QWidget* parent, const char* caption, int left, int top, int width,
                    int height) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  Place(button, left, top, width, height);
  return button;
}

// A track bar with ticks on both sides. Vertical ones have their minimum at
// the top, and the arrow keys move the thumb the way they point.
QSlider* TrackBar(QWidget* parent, Qt::Orientation orientation, int left, int top, int width,
                  int height, int minimum, int maximum, int position, int page, int tick) {
  auto* bar = new QSlider(orientation, parent);
  Place(bar, left, top, width, height);
  bar->setRange(minimum, maximum);
  bar->setValue(position);
  bar->setPageStep(page);
  bar->setTickInterval(tick);
  bar->setTickPosition(QSlider::TicksBothSides);
  if (orientation == Qt::Vertical) {
    bar->setInvertedAppearance(true);
    bar->setInvertedControls(true);
  }
  return bar;
}

// The legend picture of one algorithm: a horizontal line through the middle
// in its line colour with its marker in the centre, on the button face.
TCanvas LegendPicture(TColor face, TColor line, int32_t marker) {
  TCanvas c(20, 20);
  c.SetBrushColor(face);
  c.FillRect(0, 0, 20, 20);
  c.SetPenColor(line);
  c.MoveTo(0, 10);
  c.LineTo(20, 10);
  DrawMarker(c, 10, 10, line, marker);
  return c;
}

template <class Kind>
TDetailChartData ChartData(const TDetailKindState<Kind>& state, int32_t kind) {
  const TCatalogueTables tables = CatalogueOf(kind);
  TDetailChartData data;
  data.Kind = kind;
  data.Modus = state.Settings.Modus;
  data.VarValue = state.Settings.VarValue;
  data.Medians = MedianRecords(state.Medians);
  data.Enabled = state.Enabled;
  data.LineColors = tables.LineColors;
  data.Markers = tables.Markers;
  return data;
}

// The groups of a legend page's rows, in their order.
enum TLegendGroup { kCatalogueRows, kExtendedRows, kPluginRows };

// The button face behind the legend pictures.
TColor ButtonFace(const QWidget& widget) {
  const QColor c = widget.palette().color(QPalette::Button);
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
          static_cast<uint8_t>(c.blue())};
}

// A plug-in's marker: the four kinds in turn, so that neighbours differ.
uint8_t PluginMarker(std::size_t e) {
  return static_cast<uint8_t>(e % 4);
}

// How the chart draws the line of one extra entry.
struct TExtraLine {
  TColor Color;
  uint8_t Marker;
  bool Shown;
};

// The chart's data with the extra entries' lines after the kind's own:
// records of N + E medians, the flags of the extra lines and their colours
// and markers. Points the extra series lack count as no value.
struct TCombinedChart {
  std::vector<int64_t> Medians;
  std::unique_ptr<bool[]> Enabled;
  std::vector<TColor> LineColors;
  std::vector<uint8_t> Markers;

  void Join(TDetailChartData& data, const TDetailExtraSeries& extras,
            const std::vector<TExtraLine>& lines) {
    const std::size_t n = data.Enabled.size(), e = lines.size();
    const std::size_t points = n == 0 ? 0 : data.Medians.size() / n;
    Medians.assign(points * (n + e), 0);
    for (std::size_t v = 0; v < points; ++v) {
      std::copy_n(data.Medians.begin() + static_cast<std::ptrdiff_t>(v * n), n,
                  Medians.begin() + static_cast<std::ptrdiff_t>(v * (n + e)));
      if (v < extras.Medians.size())
        for (std::size_t i = 0; i < e && i < extras.Medians[v].size(); ++i)
          Medians[v * (n + e) + n + i] = extras.Medians[v][i];
    }
    Enabled = std::make_unique<bool[]>(n + e);
    std::copy(data.Enabled.begin(), data.Enabled.end(), Enabled.get());
    LineColors.assign(data.LineColors.begin(),
                      data.LineColors.begin() + static_cast<std::ptrdiff_t>(n));
    Markers.assign(data.Markers.begin(), data.Markers.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < e; ++i) {
      Enabled[n + i] = lines[i].Shown;
      LineColors.push_back(lines[i].Color);
      Markers.push_back(lines[i].Marker);
    }
    data.Medians = Medians;
    data.Enabled = {Enabled.get(), n + e};
    data.LineColors = LineColors;
    data.Markers = Markers;
  }
};

bool* EnabledFlag(TDetailModel& model, int32_t kind, int index) {
  bool* flag = nullptr;
  VisitKind(model, DescribeKind(kind).Kind,
            [&](auto& state) { flag = &state.Enabled[static_cast<std::size_t>(index)]; });
  return flag;
}

}  // namespace

TDetailForm::TDetailForm(TDetailModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setWindowTitle("Details");
  // A fixed single border: the client area keeps its size.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);

  image1_ = new TImageView(this);
  Place(image1_, 8, 8, kDetailChartWidth, kDetailChartHeight);

  Label(this, "Skala", 672, 8);
  tb_scale_ = TrackBar(this, Qt::Vertical, 669, 24, 45, 305, 1, 2500, 75, 100, 50);
  Label(this, "Offset", 719, 8);
  tb_offset_ = TrackBar(this, Qt::Vertical, 715, 24, 45, 305, 0, 250, 0, 10, 100);
  Label(this, "Aufl\u00f6sung", 671, 336);
  tb_resolution_ = TrackBar(this, Qt::Horizontal, 667, 352, 89, 45, 1, 10, 1, 2, 1);
  for (QSlider* bar : {tb_scale_, tb_offset_, tb_resolution_})
    connect(bar, &QSlider::valueChanged, this, [this] { TBScaleChange(); });

  cb_long_ = new QCheckBox("lange Messung", this);
  Place(cb_long_, 672, 400, 97, 17);
  btn_messen_ = Button(this, "Messen", 672, 448, 89, 25);
  button2_ = Button(this, "Abbruch", 672, 480, 89, 25);
  btn_save_ = Button(this, "Speichern", 672, 528, 89, 25);
  btn_load_ = Button(this, "Laden", 672, 560, 89, 25);
  btn_save_image_ = Button(this, "Grafik speichern", 672, 600, 89, 25);
  connect(btn_messen_, &QPushButton::clicked, this, [this] { BtnMessenClick(); });
  connect(button2_, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(btn_save_, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  connect(btn_load_, &QPushButton::clicked, this, [this] { BtnLoadClick(); });
  connect(btn_save_image_, &QPushButton::clicked, this, [this] { BtnSaveImageClick(); });

  group_box1_ = new QGroupBox("Optionen", this);
  Place(group_box1_, 771, 8, 217, 233);
  Label(group_box1_, "Modus", 16, 32);
  cb_modus_ = new QComboBox(group_box1_);
  for (const char* item : kDetailModusItems) cb_modus_->addItem(QString::fromUtf8(item));
  Place(cb_modus_, 56, 24, 145, 21);
  lbl_var_value_ = Label(group_box1_, DetailVarValueCaption(0), 16, 60);
  se_var_value_ = new TSpinEdit(group_box1_, kMinVarValue, kMaxVarValue, kMinVarValue);
  Place(se_var_value_, 128, 56, 73, 22);
  lbl_const_value_ = Label(group_box1_, DetailConstValueCaption(0), 16, 84);
  se_const_value_ = new TSpinEdit(group_box1_, kMinConstValue, kMaxConstValue, kMinConstValue);
  Place(se_const_value_, 128, 80, 73, 22);
  Label(group_box1_, "Textl\u00e4nge", 16, 116);
  cb_text_size_ = new QComboBox(group_box1_);
  for (const char* item : kTextSizeItems) cb_text_size_->addItem(item);
  Place(cb_text_size_, 128, 112, 73, 19);
  label12_ = Label(group_box1_, "Anzahl der Muster", 16, 140);
  se_multi_count_ = new TSpinEdit(group_box1_, kMinCount, kMaxCount, kMinCount);
  Place(se_multi_count_, 128, 134, 73, 22);
  label18_ = Label(group_box1_, "Fehlerquote (in %)", 16, 164);
  se_approx_error_quote_ =
      new TSpinEdit(group_box1_, kMinErrorQuote, kMaxErrorQuote, kMinErrorQuote);
  Place(se_approx_error_quote_, 128, 158, 73, 22);
  btn_update_ = Button(group_box1_, "\u00dcbernehmen", 128, 192, 75, 25);
  connect(cb_modus_, &QComboBox::activated, this, [this](int item) { CBModusChange(item); });
  connect(btn_update_, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });

  pc_such_modus_ = new TPageControl(this);
  Place(pc_such_modus_, 771, 256, 217, 401);
  for (const TKindDescription& kind : SearchKinds()) BuildLegend(kind.Kind, kind.ShortCaption);
  pc_such_modus_->Changing = [this] { return PCSuchModusChanging(); };
  connect(pc_such_modus_, &QTabWidget::currentChanged, this,
          [this](int index) { PCSuchModusChange(index); });

  // The initial settings, approximate and multi-pattern first, so that the
  // exact kind ends up shown with its values in the controls.
  const TDetailSettings initial;
  InitApproxDetails(model_, initial.Modus, initial.VarValue, initial.ConstValue, initial.ErrorQuote,
                    initial.TextSize);
  ShowKind(kApproxKind);
  InitMultiDetails(model_, initial.Modus, initial.VarValue, initial.ConstValue, initial.Count,
                   initial.TextSize);
  ShowKind(kMultiKind);
  InitSimpleDetails(model_, initial.Modus, initial.VarValue, initial.ConstValue, initial.TextSize);
  ShowKind(kSimpleKind);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void TDetailForm::BuildLegend(int32_t kind, const char* caption) {
  TDetailLegend& legend = legends_[static_cast<std::size_t>(kind)];
  legend.Sheet = new QWidget();
  pc_such_modus_->addTab(legend.Sheet, QString::fromUtf8(caption));
  const TColor face = ButtonFace(*this);
  const TCatalogueTables tables = CatalogueOf(kind);
  legend.Rows = std::make_unique<TLegendRows>(legend.Sheet, 8, 24);
  for (std::size_t i = 0; i < tables.Names.size(); ++i) {
    const int row = 24 * static_cast<int>(i);
    auto* picture = new TImageView(legend.Sheet);
    Place(picture, 16, 8 + row, 20, 20);
    picture->SetPicture(LegendPicture(face, tables.LineColors[i], tables.Markers[i]));
    auto* box = new QCheckBox(QString::fromUtf8(tables.Names[i]), legend.Sheet);
    Place(box, 40, 12 + row, 190, 17);
    legend.Rows->Add(picture, kCatalogueRows, static_cast<int>(i), 0);
    legend.Rows->Add(box, kCatalogueRows, static_cast<int>(i), 4);
    box->setChecked(true);
    box->setProperty("tag", static_cast<int>(i));
    const int index = static_cast<int>(i);
    connect(box, &QCheckBox::clicked, this,
            [this, kind, index](bool checked) { LegendClick(kind, index, checked); });
    *EnabledFlag(model_, kind, index) = true;
    legend.Pictures.push_back(picture);
    legend.Boxes.push_back(box);
  }
}

void TDetailForm::BuildExtendedLegend(int32_t kind) {
  TDetailLegend& legend = legends_[static_cast<std::size_t>(kind)];
  const TColor face = ButtonFace(*this);
  const std::span<const TExtendedEntry> entries = DescribeKind(kind).Extended;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto* picture = new TImageView(legend.Sheet);
    Place(picture, 16, 0, 20, 20);
    picture->SetPicture(LegendPicture(face, entries[i].LineColor, entries[i].Marker));
    auto* box = new QCheckBox(QString::fromUtf8(entries[i].Name), legend.Sheet);
    Place(box, 40, 4, 190, 17);
    box->setChecked(true);
    box->setObjectName("ExtendedLegend");
    connect(box, &QCheckBox::clicked, this, [this, kind] { UpdateImage(kind); });
    legend.Rows->Add(picture, kExtendedRows, static_cast<int>(i), 0);
    legend.Rows->Add(box, kExtendedRows, static_cast<int>(i), 4);
    legend.ExtendedPictures.push_back(picture);
    legend.ExtendedBoxes.push_back(box);
  }
}

void TDetailForm::ArrangeLegend(int32_t kind) {
  TDetailLegend& legend = legends_[static_cast<std::size_t>(kind)];
  legend.Rows->SetGroupVisible(kExtendedRows, extended_);
  // The page lies below the tabs, about 36 pixels less high than the page control.
  const int page_height = pc_such_modus_->height() - 36;
  const bool scroll = 8 + 24 * (legend.Rows->Lines() - 1) + 20 > page_height - 4;
  // A legend that fits and never scrolled stays as it was built.
  if (!scroll && legend.Rows->Area() == nullptr && legend.ExtendedBoxes.empty() &&
      legend.PluginBoxes.empty())
    return;
  legend.Rows->Arrange(scroll);
}

void TDetailForm::AddPluginRow(int32_t kind, IExternalEntry* entry) {
  TDetailLegend& legend = legends_[static_cast<std::size_t>(kind)];
  const int line = static_cast<int>(legend.PluginBoxes.size());
  auto* picture = new TImageView(legend.Sheet);
  Place(picture, 16, 0, 20, 20);
  auto* box = new QCheckBox(QString::fromStdString(entry->Name() + " (Plug-in)"), legend.Sheet);
  Place(box, 40, 4, 190, 17);
  box->setChecked(true);
  box->setObjectName("PluginLegend");
  connect(box, &QCheckBox::clicked, this, [this, kind] { UpdateImage(kind); });
  legend.Rows->Add(picture, kPluginRows, line, 0);
  legend.Rows->Add(box, kPluginRows, line, 4);
  legend.PluginPictures.push_back(picture);
  legend.PluginBoxes.push_back(box);
}

void TDetailForm::SetPlugins(const std::vector<IExternalEntry*>& plugins) {
  bool added = false;
  for (IExternalEntry* entry : plugins) {
    const int32_t kind = entry->Kind();
    if (!IsSearchKind(kind)) continue;
    std::vector<IExternalEntry*>& known = plugins_[static_cast<std::size_t>(kind)];
    if (std::find(known.begin(), known.end(), entry) != known.end()) continue;
    known.push_back(entry);
    AddPluginRow(kind, entry);
    added = true;
  }
  if (!added) return;  // the legends stay as they are
  // Every picture again: a colour may depend on how many plug-ins the kind has.
  const TColor face = ButtonFace(*this);
  for (const TKindDescription& kind : SearchKinds()) {
    const TDetailLegend& legend = legends_[static_cast<std::size_t>(kind.Kind)];
    for (std::size_t e = 0; e < legend.PluginPictures.size(); ++e)
      legend.PluginPictures[e]->SetPicture(
          LegendPicture(face, PluginLineColor(kind.Kind, e), PluginMarker(e)));
    ArrangeLegend(kind.Kind);
  }
}

TColor TDetailForm::PluginLineColor(int32_t kind, std::size_t e) const {
  const std::size_t count = plugins_[static_cast<std::size_t>(DescribeKind(kind).Kind)].size();
  return ColorsWithExtras(kind, std::max(count, e + 1))[CatalogueOf(kind).Names.size() + e];
}

void TDetailForm::SetExtendedCatalogue(bool on) {
  if (on == extended_) return;
  extended_ = on;
  for (const TKindDescription& kind : SearchKinds()) {
    if (on && legends_[static_cast<std::size_t>(kind.Kind)].ExtendedBoxes.empty())
      BuildExtendedLegend(kind.Kind);
    ArrangeLegend(kind.Kind);
  }
}

TDetailExtraSeries* TDetailForm::PrepareExtraSeries(int32_t kind) {
  if (!IsSearchKind(kind)) return nullptr;
  const std::size_t k = static_cast<std::size_t>(kind);
  TDetailExtraSeries& series = extra_series_[k];
  series = {};
  extended_entries_[k] =
      extended_ ? MakeExtendedEntries(kind) : std::vector<std::unique_ptr<TExtendedRunEntry>>{};
  for (const auto& entry : extended_entries_[k]) series.Entries.push_back(entry.get());
  series.Entries.insert(series.Entries.end(), plugins_[k].begin(), plugins_[k].end());
  return series.Entries.empty() ? nullptr : &series;
}

void TDetailForm::DiscardExtraSeries(int32_t kind) {
  if (!IsSearchKind(kind)) return;
  // Only the series: a measurement on the stack may still hold the entries.
  TDetailExtraSeries& series = extra_series_[static_cast<std::size_t>(kind)];
  series.Lists.clear();
  series.Medians.clear();
}

void TDetailForm::ShowValueCaptions(int32_t modus) {
  SetCaption(lbl_var_value_, DetailVarValueCaption(modus));
  SetCaption(lbl_const_value_, DetailConstValueCaption(modus));
}

void TDetailForm::ShowKind(int32_t kind) {
  {
    // A page chosen by the program raises no page events.
    const QSignalBlocker block(pc_such_modus_);
    pc_such_modus_->setCurrentIndex(kind);
  }
  const TDetailSettings& s = DetailSettingsOf(model_, kind);
  {
    const QSignalBlocker block(cb_modus_);
    cb_modus_->setCurrentIndex(s.Modus == 1 ? 1 : 0);
  }
  if (kind == kMultiKind) se_multi_count_->Show(s.Count);
  if (kind == kApproxKind) se_approx_error_quote_->Show(s.ErrorQuote);
  label12_->setEnabled(kind == kMultiKind);
  se_multi_count_->setEnabled(kind == kMultiKind);
  label18_->setEnabled(kind == kApproxKind);
  se_approx_error_quote_->setEnabled(kind == kApproxKind);
  ShowValueCaptions(s.Modus);
  // The fields clamp to their ranges; the settings keep the values as given.
  se_var_value_->Show(s.VarValue);
  se_const_value_->Show(s.ConstValue);
  {
    const QSignalBlocker block(cb_text_size_);
    cb_text_size_->setCurrentIndex(ItemOfTextSize(s.TextSize));
  }
}

void TDetailForm::UpdateImage(int32_t kind) {
  TDetailChartData chart_data;
  const int32_t shown = DescribeKind(kind).Kind;
  VisitKind(model_, shown, [&](const auto& state) { chart_data = ChartData(state, shown); });
  // The extra entries' lines follow the kind's own, once they have series.
  TCombinedChart combined;
  const std::size_t k = static_cast<std::size_t>(shown);
  const TDetailExtraSeries& extras = extra_series_[k];
  if (!extras.Medians.empty()) {
    // The series hold the extended entries of their measurement, then the plug-ins.
    const TDetailLegend& legend = legends_[k];
    const auto& extended = extended_entries_[k];
    std::vector<TExtraLine> lines;
    for (std::size_t i = 0; i < extras.Entries.size(); ++i) {
      if (i < extended.size()) {
        const TExtendedEntry& entry = extended[i]->Entry();
        lines.push_back({entry.LineColor, entry.Marker,
                         i >= legend.ExtendedBoxes.size() || legend.ExtendedBoxes[i]->isChecked()});
        continue;
      }
      const std::size_t e = i - extended.size();
      lines.push_back({PluginLineColor(shown, e), PluginMarker(e),
                       e >= legend.PluginBoxes.size() || legend.PluginBoxes[e]->isChecked()});
    }
    combined.Join(chart_data, extras, lines);
  }
  const TDetailTrackBars bars{tb_scale_->value(), tb_offset_->value(), tb_resolution_->value()};
  chart_ = DrawDetailChart(image1_->width(), image1_->height(), chart_data, bars);
  image1_->SetPicture(chart_);
}

void TDetailForm::BtnMessenClick() {
  // One measurement at a time; the button stays disabled until its loop has returned.
  if (measuring_) return;
  measuring_ = true;
  btn_messen_->setEnabled(false);
  TGuiDetailHost host(*this);
  const int32_t kind = model_.ActiveKind;
  RunDetailMeasurement(model_, kind, host, TPatternSource::Random, nullptr,
                       PrepareExtraSeries(kind));
  btn_messen_->setEnabled(true);
  measuring_ = false;
}

void TDetailForm::Button2Click() {
  model_.DetailRunning = false;
}

void TDetailForm::BtnUpdateClick() {
  model_.DetailRunning = false;
  const int32_t kind = model_.ActiveKind;
  TDetailSettings s = DetailSettingsOf(model_, kind);
  s.TextSize = TextSizeOfItem(cb_text_size_->currentIndex());
  s.VarValue = se_var_value_->Value();
  s.ConstValue = se_const_value_->Value();
  if (kind == kMultiKind) s.Count = se_multi_count_->Value();
  if (kind == kApproxKind) s.ErrorQuote = se_approx_error_quote_->Value();
  s.Modus = cb_modus_->currentIndex() == 1 ? 1 : 0;
  // Discards the kind's series even when nothing has changed.
  InitDetails(model_, kind, s);
  DiscardExtraSeries(kind);
  ShowKind(kind);
  UpdateImage(kind);
}

void TDetailForm::BtnSaveClick() {
  const int32_t kind = model_.ActiveKind;
  const auto path = AskFile(
      this, {true, "", "det", DataFolder(), DetailFileName(kind, DetailSettingsOf(model_, kind))});
  if (!path) return;
  const std::string error = SaveDetailFile(model_, kind, *path);
  if (!error.empty()) ShowMessage(this, TMessageKind::Error, error);
}

void TDetailForm::BtnLoadClick() {
  // A measurement stops even when the dialog is cancelled.
  model_.DetailRunning = false;
  const auto path = AskFile(this, {false, kDetailOpenFilter, "det", DataFolder(), ""});
  if (!path) return;
  int32_t kind = 0;
  const std::string error = LoadDetailFile(model_, *path, kind);
  if (!error.empty()) {
    ShowMessage(this, TMessageKind::Error, error);
    return;
  }
  if (kind < 0) return;  // a kind number of no kind: the load does nothing more
  DiscardExtraSeries(kind);
  ShowKind(kind);
  UpdateImage(kind);
}

void TDetailForm::BtnSaveImageClick() {
  const int32_t kind = model_.ActiveKind;
  const auto path = AskFile(this, {true, "", "bmp", DataFolder(),
                                   DetailPictureName(kind, DetailSettingsOf(model_, kind))});
  if (!path) return;
  const std::string error = SavePicture(chart_, *path);
  if (!error.empty()) ShowMessage(this, TMessageKind::Error, error);
}

void TDetailForm::CBModusChange(int item) {
  // Only the captions follow; the settings change with "Übernehmen".
  ShowValueCaptions(item == 1 ? 1 : 0);
}

bool TDetailForm::PCSuchModusChanging() const {
  return !model_.DetailRunning;
}

void TDetailForm::PCSuchModusChange(int index) {
  if (index < kSimpleKind || index > kApproxKind) return;
  model_.ActiveKind = index;
  ShowKind(index);
  UpdateImage(index);
}

void TDetailForm::TBScaleChange() {
  UpdateImage(model_.ActiveKind);
}

void TDetailForm::LegendClick(int32_t kind, int index, bool checked) {
  *EnabledFlag(model_, kind, index) = checked;
  UpdateImage(kind);
}

void TDetailForm::ShowPresetKind() {
  const int32_t kind = model_.ActiveKind;
  DiscardExtraSeries(kind);  // the preset has replaced the kind's series
  ShowKind(kind);
  UpdateImage(kind);
  show();
  raise();
  activateWindow();
}

void TDetailForm::closeEvent(QCloseEvent* event) {
  // Closing only hides the window; a measurement ends at its next check.
  model_.DetailRunning = false;
  event->accept();
}

}  // namespace mb::ui
