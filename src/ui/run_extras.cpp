#include "ui/run_extras.h"

#include <QSignalBlocker>
#include <algorithm>

#include "algorithms/kind_registry.h"
#include "core/kind_state.h"
#include "core/text_files.h"
#include "platform/canvas.h"
#include "results/picture_export.h"
#include "ui/message_box.h"

namespace mb::ui {

namespace {

constexpr const char* kTextsNotTaken = "Textdateien nicht \u00fcbernommen: ";
constexpr const char* kNoCorpus =
    "Kein Korpus gefunden (scripts/corpus.sh legt ihn an; $MATCHBENCH_CORPUS, ./corpus oder "
    "der Korpus-Ordner der Quellen).";

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

// A text run's map: a row per text, each tall enough for its label where
// the box allows, and narrow enough cells to leave the labels room left of it.
template <class Kind>
void FitTextCells(TKindState<Kind>& state, std::size_t rows) {
  const int32_t s = state.CellWidth;
  const int32_t narrow = (kMapBoxWidth - 2 * kRowLabelRoom) / state.Settings.MaxM;
  state.CellWidth = std::max<int32_t>(1, std::min(s, narrow));
  const int32_t fits = 500 / static_cast<int32_t>(std::max<std::size_t>(rows, 1));
  state.CellHeight = std::max(s, std::min(kTextRowHeight, fits));
}

}  // namespace

bool TRunExtras::ChooseTexts(int32_t kind, const std::vector<std::string>& paths) {
  std::string problem;
  std::vector<TTextRow> rows;
  if (paths.size() > kMaxTextFiles)
    problem = "h\u00f6chstens " + std::to_string(kMaxTextFiles) + " Textdateien, nicht " +
              std::to_string(paths.size());
  else
    problem = LoadTextRows(paths, kLargestTextRow, 1, rows);
  if (!problem.empty()) {
    ShowMessage(window_, TMessageKind::Error, kTextsNotTaken + problem);
    return false;
  }
  TRunExtraChoice& c = Choice(kind);
  if (c.Texts.empty() && !rows.empty()) c.CutPatterns = true;
  c.Paths = paths;
  c.Texts = std::move(rows);
  if (dialog_ != nullptr && dialog_kind_ == kind) ShowChoice();
  return true;
}

void TRunExtras::AddTextFileClick(int32_t kind) {
  const auto path = AskFile(window_, {false, "", "", CorpusFolder(), ""});
  if (!path) return;
  std::vector<std::string> paths = Choice(kind).Paths;
  paths.push_back(*path);
  ChooseTexts(kind, paths);
}

void TRunExtras::CorpusClick(int32_t kind) {
  const std::string folder = CorpusFolder();
  const std::vector<std::string> files =
      folder.empty() ? std::vector<std::string>{} : FilesIn(folder);
  if (files.empty()) {
    ShowMessage(window_, TMessageKind::Warning, kNoCorpus);
    return;
  }
  ChooseTexts(kind, files);
}

void TRunExtras::ClearTextsClick(int32_t kind) {
  TRunExtraChoice& c = Choice(kind);
  c.Paths.clear();
  c.Texts.clear();
  if (dialog_ != nullptr && dialog_kind_ == kind) ShowChoice();
}

TRunExtras::TPrepared TRunExtras::Prepare(TModel& model, int32_t kind, TRunSetup& setup) {
  const std::size_t k = Index(kind);
  const TRunExtraChoice& c = choices_[k];
  TRunOptions& o = setup.Options;
  o.Patterns = c.CutPatterns ? TPatternSource::Text : TPatternSource::Random;
  o.UntilDecided = c.UntilDecided;
  o.MaxIterations = c.MaxIterations;
  o.BudgetSeconds = static_cast<double>(c.BudgetSeconds);
  o.ContentionGuard = true;
  TSettings& s = SettingsOf(model, kind);
  if (c.Texts.empty()) {
    if (rows_[k].empty()) return TPrepared::SameGrid;
    if (saved_[k]) s = *saved_[k];
    GridReplaced(kind);
    InitGlobalArrays(model, kind);
    return TPrepared::NewGrid;
  }
  const TSettings page = saved_[k].value_or(s);
  for (const TTextRow& row : c.Texts)
    if (static_cast<int64_t>(row.Bytes.size()) < page.MaxM) {
      ShowMessage(window_, TMessageKind::Warning,
                  "Die Textdatei '" + row.Name + "' hat " + std::to_string(row.Bytes.size()) +
                      " Bytes, weniger als die gr\u00f6\u00dfte Musterl\u00e4nge (" +
                      std::to_string(page.MaxM) + "). Durchlauf nicht gestartet.");
      return TPrepared::Refused;
    }
  saved_[k] = page;
  s = page;
  s.MaxSigma = static_cast<int32_t>(c.Texts.size()) + 1;
  std::size_t largest = 0;
  for (const TTextRow& row : c.Texts) largest = std::max(largest, row.Bytes.size());
  s.TextSize = static_cast<int32_t>(largest);
  s.CreateText = 2;  // the text of a row stays for the whole row
  InitGlobalArrays(model, kind);
  VisitKind(model, kind, [&](auto& state) { FitTextCells(state, c.Texts.size()); });
  rows_[k].clear();
  for (const TTextRow& row : c.Texts) rows_[k].push_back(row.Name);
  setup.Texts = c.Texts;
  return TPrepared::NewGrid;
}

void TRunExtras::GridReplaced(int32_t kind) {
  rows_[Index(kind)].clear();
  saved_[Index(kind)].reset();
}

void TRunExtras::ShowRowLabels(int32_t kind, const TMapGeometry& g) {
  const std::vector<std::string>& names = rows_[Index(kind)];
  for (QLabel* label : labels_) label->hide();
  if (names.empty() || g.CellHeight <= 0) return;
  // Labels as the exported picture fits them, in its 8 points.
  TCanvas measure(1, 1);
  measure.SetFontSize(8);
  QFont font = map_box_->font();
  font.setPointSize(8);
  const int32_t width = std::max(g.Left - 6, 8);
  // Rows too low for a label each are labelled every few rows.
  const std::size_t step =
      static_cast<std::size_t>(std::max(1, (12 + g.CellHeight - 1) / g.CellHeight));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (labels_.size() <= i) {
      labels_.push_back(new QLabel(map_box_));
      labels_.back()->setObjectName("TextRowLabel");
      labels_.back()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    QLabel* label = labels_[i];
    const int32_t sigma = static_cast<int32_t>(i) + 2;
    if (sigma > g.MaxSigma || i % step != 0) continue;
    label->setFont(font);
    label->setText(Utf8(FitRowLabel(measure, names[i], width)));
    label->setToolTip(Utf8(names[i]));
    Place(label, 2, g.Top + (g.MaxSigma - sigma) * g.CellHeight, width, std::max(g.CellHeight, 12));
    label->show();
  }
}

void TRunExtras::ShowDialog(int32_t kind) {
  Dialog(kind)->exec();
}

QDialog* TRunExtras::Dialog(int32_t kind) {
  if (dialog_ == nullptr) BuildDialog();
  dialog_kind_ = kind;
  dialog_->setWindowTitle(
      Utf8(std::string("Weitere Optionen \u2013 ") + DescribeKind(kind).Caption));
  ShowChoice();
  return dialog_;
}

void TRunExtras::BuildDialog() {
  dialog_ = new QDialog(window_);
  dialog_->setObjectName("WeitereOptionen");
  dialog_->resize(377, 329);
  Label(dialog_, "Echte Texte statt Zufallstexten (eine Zeile je Text, von unten):", 8, 8);
  text_list_ = new QListWidget(dialog_);
  Place(text_list_, 8, 28, 361, 97);
  const auto button = [this](const char* caption, int left, int width, auto click) {
    auto* b = new QPushButton(QString::fromUtf8(caption), dialog_);
    Place(b, left, 130, width, 25);
    QObject::connect(b, &QPushButton::clicked, dialog_, [this, click] { click(dialog_kind_); });
    return b;
  };
  button("Textdatei hinzuf\u00fcgen\u2026", 8, 129, [this](int32_t k) { AddTextFileClick(k); });
  button("Korpus-Ordner", 142, 105, [this](int32_t k) { CorpusClick(k); });
  button("Texte entfernen", 252, 117, [this](int32_t k) { ClearTextsClick(k); });
  cut_patterns_ = new QCheckBox(QString::fromUtf8("Muster aus dem Text schneiden"), dialog_);
  Place(cut_patterns_, 8, 166, 361, 17);
  QObject::connect(cut_patterns_, &QCheckBox::toggled, dialog_,
                   [this](bool on) { Choice(dialog_kind_).CutPatterns = on; });
  until_decided_ = new QCheckBox(
      QString::fromUtf8("Unentschiedene Zellen wiederholen, bis entschieden"), dialog_);
  Place(until_decided_, 8, 196, 361, 17);
  QObject::connect(until_decided_, &QCheckBox::toggled, dialog_,
                   [this](bool on) { Choice(dialog_kind_).UntilDecided = on; });
  Label(dialog_, "h\u00f6chstens Iterationen je Zelle", 24, 224);
  max_iterations_ = new TSpinEdit(dialog_, 1, 1000, kDefaultMaxIterations);
  Place(max_iterations_, 264, 220, 97, 21);
  QObject::connect(max_iterations_, &QSpinBox::valueChanged, dialog_,
                   [this](int v) { Choice(dialog_kind_).MaxIterations = v; });
  Label(dialog_, "Zeitbudget in Sekunden (0: unbegrenzt)", 24, 252);
  budget_ = new TSpinEdit(dialog_, 0, 31536000, 0);
  Place(budget_, 264, 248, 97, 21);
  QObject::connect(budget_, &QSpinBox::valueChanged, dialog_,
                   [this](int v) { Choice(dialog_kind_).BudgetSeconds = v; });
  auto* close = new QPushButton(QString::fromUtf8("Schlie\u00dfen"), dialog_);
  Place(close, 294, 296, 75, 25);
  QObject::connect(close, &QPushButton::clicked, dialog_, &QDialog::accept);
}

void TRunExtras::ShowChoice() {
  const TRunExtraChoice& c = Choice(dialog_kind_);
  text_list_->clear();
  for (const std::string& path : c.Paths) text_list_->addItem(Utf8(path));
  const QSignalBlocker b1(cut_patterns_), b2(until_decided_), b3(max_iterations_), b4(budget_);
  cut_patterns_->setChecked(c.CutPatterns);
  until_decided_->setChecked(c.UntilDecided);
  max_iterations_->Show(c.MaxIterations);
  budget_->Show(c.BudgetSeconds);
}

}  // namespace mb::ui
