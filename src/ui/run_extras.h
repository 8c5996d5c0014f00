#pragma once
// The opt-in options of a kind's next runs, set in the dialog "Weitere
// Optionen…" of the map's menu: real texts as the grid's rows (files or the
// corpus folder), patterns cut from the text, and adaptive repetition of tied
// cells with its cap and time budget. Untouched, a run is the default one.
// A run over texts labels the map's rows with the texts' names.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/benchmark_run.h"
#include "core/model.h"
#include "core/text_rows.h"
#include "results/map_image.h"
#include "ui/controls.h"

namespace mb::ui {

// Why "Daten speichern" writes nothing after a run over texts.
inline constexpr const char* kTextGridNotSaved =
    "Eine .dpl-Datei kann nicht sagen, welcher Text eine Zeile war; ein Durchlauf \u00fcber "
    "echte Texte wird nicht gespeichert. Vorgang abgebrochen.";

// What a kind's next runs take beyond the page's settings.
struct TRunExtraChoice {
  std::vector<std::string> Paths;  // the text files, the bottom row's first
  std::vector<TTextRow> Texts;     // their bytes, read when chosen
  bool CutPatterns = false;        // patterns copied from the text, not drawn
  bool UntilDecided = false;       // tied cells measured again after the grid
  int32_t MaxIterations = kDefaultMaxIterations;
  int32_t BudgetSeconds = 0;  // 0: no time limit for the repetitions
};

// The room left of the map for the labels of text rows, in pixels.
inline constexpr int32_t kRowLabelRoom = 90;

class TRunExtras {
 public:
  // The dialog belongs to window; the row labels sit in mapBox beside the map.
  TRunExtras(QWidget* window, QWidget* mapBox) : window_(window), map_box_(mapBox) {}

  TRunExtraChoice& Choice(int32_t kind) { return choices_[Index(kind)]; }

  // Takes paths as the text files of kind's next runs. A file that cannot be
  // read, an empty one or too many files give an error box and leave the
  // choice as it was. The first texts chosen also cut the patterns from
  // them, as a text run on the command line does. Returns whether taken.
  bool ChooseTexts(int32_t kind, const std::vector<std::string>& paths);
  // "Textdatei hinzufügen…": one more file, asked for in the file dialog.
  void AddTextFileClick(int32_t kind);
  // "Korpus-Ordner": every file of the corpus folder, in place of the choice.
  void CorpusClick(int32_t kind);
  // "Texte entfernen": random texts again.
  void ClearTextsClick(int32_t kind);

  // What a run's start does with the choice.
  enum class TPrepared { Refused, SameGrid, NewGrid };
  // Sets the setup's options and texts for a run of kind. A run over texts
  // makes the settings fit them (one row per text, the largest text's size,
  // one text per row) and a new grid with room for the labels; the first
  // run over random texts after it takes the page's settings back. Refused,
  // with a warning, when a text is shorter than the longest pattern.
  TPrepared Prepare(TModel& model, int32_t kind, TRunSetup& setup);
  // The names of the rows of kind's grid after a run over texts; empty for
  // a grid of alphabet sizes.
  const std::vector<std::string>& RowNames(int32_t kind) const { return rows_[Index(kind)]; }
  // The grid of kind was cleared or loaded: its rows are alphabet sizes again.
  void GridReplaced(int32_t kind);
  // Labels the rows of kind's map of geometry g with the texts' names, or
  // hides the labels when its rows are alphabet sizes.
  void ShowRowLabels(int32_t kind, const TMapGeometry& g);
  const std::vector<QLabel*>& RowLabels() const { return labels_; }

  // The dialog of kind's options, modal; its controls change the choice at once.
  void ShowDialog(int32_t kind);
  // The dialog, made on first use, showing kind's choice.
  QDialog* Dialog(int32_t kind);

 private:
  static std::size_t Index(int32_t kind) { return static_cast<std::size_t>(kind) % 3; }
  void BuildDialog();
  void ShowChoice();

  QWidget* window_;
  QWidget* map_box_;
  std::array<TRunExtraChoice, 3> choices_;
  std::array<std::vector<std::string>, 3> rows_;
  // The page's settings before a run over texts replaced them.
  std::array<std::optional<TSettings>, 3> saved_;
  std::vector<QLabel*> labels_;

  QDialog* dialog_ = nullptr;
  int32_t dialog_kind_ = 0;
  QListWidget* text_list_ = nullptr;
  QCheckBox* cut_patterns_ = nullptr;
  QCheckBox* until_decided_ = nullptr;
  TSpinEdit* max_iterations_ = nullptr;
  TSpinEdit* budget_ = nullptr;
};

}  // namespace mb::ui
