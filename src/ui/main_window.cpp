#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

#include "algorithms/extended_entries.h"
#include "algorithms/kind_registry.h"
#include "core/detail_preset.h"
#include "core/kind_state.h"
#include "core/random.h"
#include "core/run_summary.h"
#include "platform/program_folder.h"
#include "results/comparison_chart.h"
#include "results/csv_fields.h"
#include "results/picture_export.h"
#include "results/result_file.h"
#include "runs/runs.h"
#include "ui/comparison_view.h"
#include "ui/detail_window.h"
#include "ui/gui_run_host.h"
#include "ui/message_box.h"
#include "ui/result_view.h"
#include "ui/run_extras.h"
#include "ui/run_status.h"

namespace mb::ui {

namespace {

QPushButton* Button(QWidget* parent, const char* caption, int left, int top, int width,
                    int height) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  Place(button, left, top, width, height);
  return button;
}

QCheckBox* CheckBox(QWidget* parent, const char* caption, int left, int top, int width, int height,
                    bool checked) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  Place(box, left, top, width, height);
  box->setChecked(checked);
  return box;
}

QComboBox* Combo(QWidget* parent, std::initializer_list<const char*> items, int selected) {
  auto* combo = new QComboBox(parent);
  for (const char* item : items) combo->addItem(QString::fromUtf8(item));
  combo->setCurrentIndex(selected);
  return combo;
}

bool* EnabledFlag(TModel& model, int32_t kind, int index) {
  bool* flag = nullptr;
  VisitKind(model, DescribeKind(kind).Kind,
            [&](auto& state) { flag = &state.Enabled[static_cast<std::size_t>(index)]; });
  return flag;
}

void SelectedCell(const TModel& model, int32_t kind, int32_t& m, int32_t& sigma) {
  VisitKind(model, DescribeKind(kind).Kind, [&](const auto& state) {
    m = state.SelM;
    sigma = state.SelSigma;
  });
}

// The groups of a legend's rows, in their order.
enum TLegendGroup { kCatalogueRows, kExtendedRows, kPluginRows };

// The colour square of a legend row at height y, outlined in black.
QFrame* LegendSquare(QWidget* legend, int y, TColor c) {
  auto* square = new QFrame(legend);
  Place(square, 16, y, 20, 20);
  square->setStyleSheet(QString("background-color: rgb(%1,%2,%3); border: 1px solid black;")
                            .arg(c.R)
                            .arg(c.G)
                            .arg(c.B));
  return square;
}

}  // namespace

TForm1::TForm1(TModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setWindowTitle(QString::fromUtf8("\u00dcbersicht"));
  resize(1075, 960);

  // Seeding, then the dialog folders, as the window is created.
  SeedRandomFromClock();

  grp_box_overview_ = new QGroupBox("Beste Algorithmen", this);
  Place(grp_box_overview_, 8, 16, 521, 529);
  img_best_algorithms_ = new TImageView(grp_box_overview_);
  Place(img_best_algorithms_, 8, 24, 500, 500);
  img_best_algorithms_->MouseDown = [this](int x, int y) { ImgBestAlgorithmsMouse(x, y, true); };
  img_best_algorithms_->MouseMove = [this](int x, int y) { ImgBestAlgorithmsMouse(x, y, false); };

  popup_menu1_ = new QMenu(this);
  QAction* save_image = popup_menu1_->addAction("Bild speichern");
  connect(save_image, &QAction::triggered, this, [this] { PopSaveImageClick(); });
  QAction* row = popup_menu1_->addAction("Details zu dieser Zeile");
  row->setObjectName("DetailszudieserZeile1");
  connect(row, &QAction::triggered, this, [this] { DetailszudieserZeile1Click(); });
  QAction* column = popup_menu1_->addAction("Details zu dieser Spalte");
  column->setObjectName("DetailszudieserSpalte1");
  connect(column, &QAction::triggered, this, [this] { DetailszudieserSpalte1Click(); });
  show_ties_ = popup_menu1_->addAction("Unentschiedene Zellen zeigen");
  show_ties_->setObjectName("UnentschiedeneZellen1");
  show_ties_->setCheckable(true);
  show_ties_->setChecked(false);
  connect(show_ties_, &QAction::toggled, this, [this](bool checked) { ShowTiesClick(checked); });
  extended_ = popup_menu1_->addAction("Erweiterter Katalog");
  extended_->setObjectName("ErweiterterKatalog1");
  extended_->setCheckable(true);
  extended_->setChecked(false);
  connect(extended_, &QAction::toggled, this, [this](bool checked) { ExtendedClick(checked); });
  run_extras_ = std::make_unique<TRunExtras>(this, grp_box_overview_);
  QAction* more = popup_menu1_->addAction(QString::fromUtf8("Weitere Optionen\u2026"));
  more->setObjectName("WeitereOptionen1");
  connect(more, &QAction::triggered, this, [this] { run_extras_->ShowDialog(model_.SearchMode); });
  img_best_algorithms_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(img_best_algorithms_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popup_menu1_->popup(img_best_algorithms_->mapToGlobal(p)); });

  group_box1_ = new QGroupBox(
      QString::fromUtf8("Algorithmen im Vergleich (oben mit der Maus die Position w\u00e4hlen)"),
      this);
  Place(group_box1_, 8, 552, 1041, 361);
  image1_ = new TImageView(group_box1_);
  Place(image1_, 8, 24, kChartWidth, kChartHeight);
  image1_->SetPicture(TCanvas(kChartWidth, kChartHeight));
  Label(group_box1_, "Skalierung", 8, 326);
  tb_scala_ = new QSlider(Qt::Horizontal, group_box1_);
  Place(tb_scala_, 64, 312, 200, 41);
  tb_scala_->setRange(5, 1000);
  tb_scala_->setValue(kDefaultScalePosition);
  tb_scala_->setPageStep(100);
  tb_scala_->setTickInterval(100);
  tb_scala_->setTickPosition(QSlider::TicksBothSides);
  connect(tb_scala_, &QSlider::valueChanged, this, [this](int v) { TBScalaChange(v); });
  cb_always_update_ = CheckBox(group_box1_, "st\u00e4ndig aktualisieren", 264, 328, 145, 17, true);

  main_page_control_ = new TPageControl(this);
  Place(main_page_control_, 536, 16, 513, 529);
  for (const TKindDescription& kind : SearchKinds()) BuildPage(kind);
  main_page_control_->setCurrentIndex(model_.SearchMode);
  main_page_control_->Changing = [this] { return MainPageControlChanging(); };
  connect(main_page_control_, &QTabWidget::currentChanged, this,
          [this](int index) { MainPageControlChange(index); });

  results_ = std::make_unique<TResultView>(*this);
  comparison_ = std::make_unique<TComparisonView>(*this);
  for (const TKindDescription& kind : SearchKinds()) InitGlobalArrays(model_, kind.Kind);
  run_status_ = std::make_unique<TRunStatusLine>(this);
  RebuildMap();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

TForm1::~TForm1() = default;

void TForm1::BuildPage(const TKindDescription& description) {
  const int32_t kind = description.Kind;
  TKindPage& p = pages_[static_cast<std::size_t>(kind)];
  p.Kind = kind;
  p.Sheet = new QWidget();
  main_page_control_->addTab(p.Sheet, QString::fromUtf8(description.Caption));
  // The pages of kinds with a setting of their own have one row more.
  const bool exact = description.OwnSetting == nullptr;

  p.Control = new QGroupBox("Steuerung", p.Sheet);
  Place(p.Control, 8, 8, 241, 145);
  p.Start = Button(p.Control, "Neuer Durchlauf", 16, 24, 99, 25);
  p.Cancel = Button(p.Control, "Abbruch", 120, 24, 99, 25);
  p.Load = Button(p.Control, "Daten laden", 16, 112, 97, 25);
  p.Save = Button(p.Control, "Daten speichern", 120, 112, 97, 25);
  p.RealTime = CheckBox(p.Control, "Real-Time-Priority (VORSICHT!!)", 16, 56, 201, 17, false);
  p.AutoSave = CheckBox(p.Control, "Statistik automatisch speichern", 16, 72, 177, 17, false);
  p.Log = CheckBox(p.Control, "Treffer auflisten und checken", 16, 88, 169, 17, true);
  connect(p.Start, &QPushButton::clicked, this, [this, kind] { BtnStartClick(kind); });
  connect(p.Cancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  connect(p.Load, &QPushButton::clicked, this, [this, kind] { BtnLoadClick(kind); });
  connect(p.Save, &QPushButton::clicked, this, [this, kind] { BtnSaveClick(kind); });

  p.Settings = new QGroupBox("Einstellungen", p.Sheet);
  Place(p.Settings, 8, exact ? 156 : 160, 241, exact ? 177 : 193);
  const TSettings defaults;
  int top = 24;
  const auto row = [&](const char* label, QWidget* control) {
    Label(p.Settings, label, 16, top + 4);
    Place(control, 120, top, 73, 21);
    top += 24;
  };
  p.MaxM = new TSpinEdit(p.Settings, kMinM, kMaxMLimit, defaults.MaxM);
  row("max. Musterl\u00e4nge", p.MaxM);
  p.MaxSigma = new TSpinEdit(p.Settings, kMinSigma, kMaxSigmaLimit, defaults.MaxSigma);
  row("max. Alphabetgr\u00f6\u00dfe", p.MaxSigma);
  p.TextSize = Combo(p.Settings,
                     {kTextSizeItems[0], kTextSizeItems[1], kTextSizeItems[2], kTextSizeItems[3],
                      kTextSizeItems[4]},
                     1);
  row("Textl\u00e4nge", p.TextSize);
  if (description.OwnSetting != nullptr) {
    p.Extra = new TSpinEdit(p.Settings, description.OwnSettingMin, description.OwnSettingMax,
                            defaults.*description.OwnSetting);
    row(description.OwnSettingLabel, p.Extra);
  }
  p.Iterations = new TSpinEdit(p.Settings, kMinIterations, kMaxIterations, defaults.Iterations);
  row("Iterationen", p.Iterations);
  const int combo_top = exact ? 144 : 160;
  Label(p.Settings, "Text neu erstellen", 16, combo_top - 18);
  p.CreateText =
      Combo(p.Settings, {kCreateTextItems[0], kCreateTextItems[1], kCreateTextItems[2]}, 0);
  Place(p.CreateText, 16, combo_top, 129, 21);
  p.Update = Button(p.Settings, "\u00dcbernehmen", 152, exact ? 140 : 154, 75, 25);
  connect(p.Update, &QPushButton::clicked, this, [this, kind] { BtnUpdateOptionsClick(kind); });

  p.Legend = new QGroupBox("Legende", p.Sheet);
  Place(p.Legend, 256, 8, 241, exact ? 481 : 345);
  BuildLegend(p);

  p.Memo = new TLogMemo(p.Sheet);
  if (exact)
    Place(p.Memo, 8, 336, 241, 153);
  else
    Place(p.Memo, 8, 360, 489, 129);
}

void TForm1::BuildLegend(TKindPage& p) {
  const TCatalogueTables tables = CatalogueOf(p.Kind);
  p.Rows = std::make_unique<TLegendRows>(p.Legend, 24, 24);
  for (std::size_t i = 0; i < tables.Names.size(); ++i) {
    const int y = 24 + 24 * static_cast<int>(i);
    p.Rows->Add(LegendSquare(p.Legend, y, tables.Colors[i]), kCatalogueRows, static_cast<int>(i),
                0);
    QCheckBox* box = CheckBox(p.Legend, tables.Names[i], 40, y + 4, 190, 17, true);
    p.Rows->Add(box, kCatalogueRows, static_cast<int>(i), 4);
    box->setProperty("tag", static_cast<int>(i));
    // The handler is attached after checking, so building the legend fires none.
    const int32_t kind = p.Kind;
    const int index = static_cast<int>(i);
    connect(box, &QCheckBox::clicked, this,
            [this, kind, index](bool checked) { LegendClick(kind, index, checked); });
    *EnabledFlag(model_, kind, index) = true;
    p.LegendBoxes.push_back(box);
  }
}

void TForm1::SetPlugins(const std::vector<IExternalEntry*>& plugins) {
  for (IExternalEntry* entry : plugins) {
    const std::size_t kind = static_cast<std::size_t>(entry->Kind());
    if (kind >= plugins_.size()) continue;
    TKindPage& p = pages_[kind];
    const std::size_t e = plugins_[kind].size();
    plugins_[kind].push_back(entry);
    // Below the catalogue's rows; the legend scrolls when they do not fit.
    const int y = 24 + 24 * static_cast<int>(CatalogueOf(p.Kind).Names.size() + e);
    const int line = static_cast<int>(e);
    p.Rows->Add(LegendSquare(p.Legend, y, ExtraEntryColor(e)), kPluginRows, line, 0);
    auto* label = new QLabel(QString::fromStdString(entry->Name() + " (Plug-in)"), p.Legend);
    Place(label, 40, y + 2, 190, 17);
    label->setObjectName("PluginLegend");
    p.Rows->Add(label, kPluginRows, line, 2);
  }
  for (TKindPage& p : pages_) ArrangeLegend(p);
  if (detail_form_ != nullptr) detail_form_->SetPlugins(plugins);
}

void TForm1::BuildExtendedLegend(TKindPage& p) {
  const std::span<const TExtendedEntry> entries = DescribeKind(p.Kind).Extended;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int line = static_cast<int>(i);
    p.Rows->Add(LegendSquare(p.Legend, 0, entries[i].Color), kExtendedRows, line, 0);
    QCheckBox* box = CheckBox(p.Legend, entries[i].Name, 40, 4, 190, 17, true);
    box->setObjectName("ExtendedLegend");
    p.Rows->Add(box, kExtendedRows, line, 4);
    p.ExtendedBoxes.push_back(box);
  }
}

void TForm1::ArrangeLegend(TKindPage& p) {
  p.Rows->SetGroupVisible(kExtendedRows, ShowsExtended());
  // The last line, 20 pixels high, must end 4 pixels above the box's bottom.
  const bool scroll = 24 + 24 * (p.Rows->Lines() - 1) + 20 > p.Legend->height() - 4;
  // A legend that fits and never scrolled stays as it was built.
  if (!scroll && p.Rows->Area() == nullptr && p.ExtendedBoxes.empty()) return;
  p.Rows->Arrange(scroll);
}

std::vector<TColor> TForm1::Colors(int32_t kind) const {
  const std::size_t k = static_cast<std::size_t>(kind);
  if (k < extended_run_.size() && extended_run_[k]) {
    std::vector<std::string> names;
    VisitKind(model_, DescribeKind(kind).Kind,
              [&](const auto& state) { names = state.Extra.Names(); });
    return ColorsWithExtras(kind, names);
  }
  return ColorsWithExtras(kind, k < plugins_.size() ? plugins_[k].size() : 0);
}

void TForm1::RebuildMap() {
  comparison_->Leave();
  map_geometry_ = InitMainImage(map_, model_, model_.SearchMode);
  const std::vector<TColor> colors = Colors(model_.SearchMode);
  UpdateMainImage(map_, model_, model_.SearchMode, colors);
  if (ShowsTies())
    PaintTiedCells(map_, model_, model_.SearchMode, colors, Outcomes(model_.SearchMode));
  Place(img_best_algorithms_, map_geometry_.Left, map_geometry_.Top, map_geometry_.Width,
        map_geometry_.Height);
  img_best_algorithms_->SetPicture(map_);
  // Rows of real texts carry their names: those of an opened result, or
  // those of the texts the last run searched (one set at a time).
  results_->MapRebuilt(model_.SearchMode, map_geometry_);
  run_extras_->ShowRowLabels(model_.SearchMode, map_geometry_);
}

void TForm1::PaintCellNow(int32_t m, int32_t sigma, int best) {
  const int32_t kind = model_.SearchMode;
  const std::vector<TColor> colors = Colors(kind);
  if (run_statistics_ != nullptr)
    if (const TCellStats* cell = run_statistics_->Cell(m, sigma))
      Outcomes(kind).Set(
          m, sigma,
          {cell->Verdict.Verdict, cell->Verdict.Best, cell->Verdict.TiedWith, cell->HitsPerCall()});
  comparison_->Leave();
  PaintMapCell(map_, model_, kind, colors, m, sigma, best);
  if (ShowsTies())
    if (const TCellOutcome* outcome = Outcomes(kind).Get(m, sigma))
      PaintTiedCell(map_, model_, kind, colors, *outcome, m, sigma);
  img_best_algorithms_->SetPicture(map_);
  img_best_algorithms_->repaint();
}

void TForm1::SetRunLock(int32_t kind, bool locked) {
  TKindPage& p = Page(kind);
  p.Start->setEnabled(!locked);
  p.Update->setEnabled(!locked);
  p.Load->setEnabled(!locked);
}

void TForm1::BtnStartClick(int32_t kind) {
  if (model_.Running) return;
  SetRunLock(kind, true);
  results_->Forget(kind);
  TGuiRunHost host(*this, kind);
  // The statistics give every finished cell its verdict; the run's log and
  // grid are the same with them as without.
  TRunSetup setup;
  const TRunExtras::TPrepared prepared = run_extras_->Prepare(model_, kind, setup);
  if (prepared == TRunExtras::TPrepared::Refused) return SetRunLock(kind, false);
  if (prepared == TRunExtras::TPrepared::NewGrid) {
    Outcomes(kind) = {};
    RebuildMap();
  }
  TCellStatistics statistics(setup.Options.UntilDecided);
  setup.Statistics = &statistics;
  setup.Sinks.push_back(&statistics);
  // The extended catalogue's checked entries, then the plug-ins.
  std::vector<std::unique_ptr<TExtendedRunEntry>> extended;
  if (ShowsExtended()) {
    const TKindPage& p = Page(kind);
    std::vector<std::unique_ptr<TExtendedRunEntry>> made = MakeExtendedEntries(kind);
    for (std::size_t i = 0; i < made.size(); ++i)
      if (i < p.ExtendedBoxes.size() && p.ExtendedBoxes[i]->isChecked())
        extended.push_back(std::move(made[i]));
  }
  std::vector<IExternalEntry*> extras;
  for (const auto& entry : extended) extras.push_back(entry.get());
  const std::vector<IExternalEntry*>& plugins = plugins_[static_cast<std::size_t>(kind)];
  extras.insert(extras.end(), plugins.begin(), plugins.end());
  setup.Extras = extras;
  extended_run_[static_cast<std::size_t>(kind)] = !extended.empty();
  run_statistics_ = &statistics;
  const TSettings& s = SettingsOf(model_, kind);
  run_status_->Begin(static_cast<int64_t>(s.MaxSigma - 1) * s.MaxM, run_extras_->RowNames(kind));
  RunKindBenchmark(model_, DescribeKind(kind).Kind, host, setup);
  run_status_->End();
  run_statistics_ = nullptr;
  SetRunLock(kind, false);
}

void TForm1::BtnCancelClick() {
  model_.Running = false;
}

void TForm1::BtnUpdateOptionsClick(int32_t kind) {
  if (model_.Running && model_.SearchMode == kind) return;
  TKindPage& p = Page(kind);
  TSettings& s = SettingsOf(model_, kind);
  s.Iterations = p.Iterations->Value();
  s.TextSize = TextSizeOfItem(p.TextSize->currentIndex());
  s.MaxSigma = p.MaxSigma->Value();
  s.MaxM = p.MaxM->Value();
  if (int32_t TSettings::*own = DescribeKind(kind).OwnSetting) s.*own = p.Extra->Value();
  s.CreateText = p.CreateText->currentIndex();
  // What was taken over is what the fields show from now on.
  ShowSettings(p, s);
  run_extras_->GridReplaced(kind);
  InitGlobalArrays(model_, kind);
  Outcomes(kind) = {};
  extended_run_[static_cast<std::size_t>(kind)] = false;
  results_->Forget(kind);
  RebuildMap();
}

void TForm1::ShowSettings(const TKindPage& p, const TSettings& s) {
  if (int32_t TSettings::*own = DescribeKind(p.Kind).OwnSetting) p.Extra->Show(s.*own);
  {
    const QSignalBlocker block(p.CreateText);
    p.CreateText->setCurrentIndex(s.CreateText >= 0 && s.CreateText <= 2 ? s.CreateText : -1);
  }
  p.MaxM->Show(s.MaxM);
  p.MaxSigma->Show(s.MaxSigma);
  {
    const QSignalBlocker block(p.TextSize);
    p.TextSize->setCurrentIndex(ItemOfTextSize(s.TextSize));
  }
  p.Iterations->Show(s.Iterations);
}

void TForm1::SaveKindData(int32_t kind, const std::string& path) {
  if (!run_extras_->RowNames(kind).empty())
    return ShowMessage(this, TMessageKind::Warning, kTextGridNotSaved);
  const std::string error = SaveResultFile(model_, kind, tb_scala_->value(), path);
  if (!error.empty()) ShowMessage(this, TMessageKind::Error, error);
}

void TForm1::BtnSaveClick(int32_t kind) {
  const auto path = AskFile(this, {true, "*.dpl|*.dpl", "dpl", DataFolder(), ""});
  if (path) SaveKindData(kind, *path);
}

void TForm1::BtnLoadClick(int32_t kind) {
  // A load replaces the grid; not while a run of this kind writes into it.
  // The button is disabled then; a call that still arrives is refused aloud.
  if (model_.Running && model_.SearchMode == kind) {
    ShowMessage(this, TMessageKind::Warning, kLoadDuringRunMessage);
    return;
  }
  const auto path = AskFile(this, {false, kResultFileFilter, "dpl", DataFolder(), ""});
  if (!path) return;
  if (EndsWith(*path, ".json")) {
    const std::string error = results_->OpenJson(*path, kind);
    if (!error.empty()) ShowMessage(this, TMessageKind::Error, error);
    return;
  }
  LoadKindData(kind, *path);
}

void TForm1::LoadKindData(int32_t kind, const std::string& path) {
  TResultData file;
  const std::string error = ReadResultFile(path, kind, model_, tb_scala_->value(), file);
  if (!error.empty()) {
    ShowMessage(this, TMessageKind::Error, error);
    return;
  }
  run_extras_->GridReplaced(kind);
  ApplyResultHeader(model_, file);
  // Clamped to 5..1000. When it moves, the chart of the cell selected so far
  // is drawn at the new scale, before the grid is replaced.
  tb_scala_->setValue(file.ScalePosition);
  ShowSettings(Page(kind), SettingsOf(model_, kind));
  ApplyResultGrid(model_, file);  // clears the selection
  Outcomes(kind) = {};            // a result file keeps means only
  extended_run_[static_cast<std::size_t>(kind)] = false;
  results_->Forget(kind);
  RebuildMap();
  Page(kind).Memo->Append(RunSummary(model_));
}

void TForm1::LegendClick(int32_t kind, int index, bool checked) {
  if (model_.SearchMode != kind) return;
  *EnabledFlag(model_, kind, index) = checked;
  const std::vector<TColor> colors = Colors(kind);
  UpdateMainImage(map_, model_, kind, colors);
  if (ShowsTies()) PaintTiedCells(map_, model_, kind, colors, Outcomes(kind));
  img_best_algorithms_->SetPicture(map_);
}

bool TForm1::MainPageControlChanging() const {
  return !model_.Running;
}

void TForm1::MainPageControlChange(int index) {
  model_.SearchMode = index;
  RebuildMap();
}

void TForm1::UpdateChart(int32_t m, int32_t sigma) {
  const int32_t kind = model_.SearchMode;
  TCanvas chart = UpdateDetailImage(model_, kind, Colors(kind), chart_scale_, m, sigma);
  results_->MarkChart(chart, kind, m, sigma, chart_scale_);
  image1_->SetPicture(chart);
}

void TForm1::TBScalaChange(int position) {
  chart_scale_ = ChartScale(position, model_.Simple.Settings.TextSize);
  int32_t m = 0, sigma = 0;
  SelectedCell(model_, model_.SearchMode, m, sigma);
  UpdateChart(m, sigma);
}

void TForm1::ImgBestAlgorithmsMouse(int x, int y, bool click) {
  int32_t m = 0, sigma = 0;
  if (SelectMapCell(model_, model_.SearchMode, x, y, click, cb_always_update_->isChecked(), m,
                    sigma))
    UpdateChart(m, sigma);
}

void TForm1::PopSaveImageClick() {
  const int32_t kind = model_.SearchMode;
  const auto path =
      AskFile(this, {true, "*.bmp|*.bmp", "bmp", DataFolder(), SaveImageName(model_, kind)});
  if (!path) return;
  std::vector<std::string> rows;
  for (const TRowLabel& row : results_->Rows(kind)) rows.push_back(row.Text);
  if (rows.empty()) rows = run_extras_->RowNames(kind);
  TCanvas picture = ComposeSaveImage(map_, map_geometry_, rows);
  if (ShowsTies()) {
    // The map shows the stripes already; painting them again only counts them.
    TCanvas map = map_;
    if (PaintTiedCells(map, model_, kind, Colors(kind), Outcomes(kind)) > 0) DrawTiesNote(picture);
  }
  const std::string error = SavePicture(picture, *path);
  if (!error.empty()) ShowMessage(this, TMessageKind::Error, error);
}

void TForm1::DetailszudieserZeile1Click() {
  if (detail_form_ == nullptr) return;
  PresetDetailsForRow(detail_form_->Model(), model_);
  detail_form_->ShowPresetKind();
}

void TForm1::DetailszudieserSpalte1Click() {
  if (detail_form_ == nullptr) return;
  PresetDetailsForColumn(detail_form_->Model(), model_);
  detail_form_->ShowPresetKind();
}

bool TForm1::ShowsTies() const {
  return show_ties_ != nullptr && show_ties_->isChecked();
}

void TForm1::ShowTiesClick(bool checked) {
  (void)checked;
  RebuildMap();
}

bool TForm1::ShowsExtended() const {
  return extended_ != nullptr && extended_->isChecked();
}

void TForm1::ExtendedClick(bool checked) {
  for (TKindPage& p : pages_) {
    if (checked && p.ExtendedBoxes.empty()) BuildExtendedLegend(p);
    ArrangeLegend(p);
  }
  if (detail_form_ != nullptr) detail_form_->SetExtendedCatalogue(checked);
}

void TForm1::SetDetailForm(TDetailForm* form) {
  detail_form_ = form;
  if (detail_form_ == nullptr) return;
  if (ShowsExtended()) detail_form_->SetExtendedCatalogue(true);
  // The detail window measures and draws the plug-ins of its kinds as well.
  for (const std::vector<IExternalEntry*>& plugins : plugins_) detail_form_->SetPlugins(plugins);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A run in progress ends after its current cell, a detail measurement at its
  // next check; the program ends with them.
  model_.Running = false;
  if (detail_form_ != nullptr) detail_form_->close();
  QCoreApplication::quit();
  event->accept();
}

}  // namespace mb::ui
