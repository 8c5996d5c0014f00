#pragma once
// The main window "Übersicht": the best-algorithm map, the comparison chart
// and one page per search kind with its controls, settings, legend and log.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "core/cell_outcomes.h"
#include "core/external_entry.h"
#include "core/model.h"
#include "platform/canvas.h"
#include "results/map_image.h"
#include "ui/controls.h"

namespace mb {
struct TKindDescription;
}  // namespace mb

namespace mb::ui {

class TDetailForm;
class TResultView;
class TComparisonView;
class TRunExtras;
class TRunStatusLine;

// Shown when a load of the kind being run is asked for.
inline constexpr const char* kLoadDuringRunMessage =
    "W\u00e4hrend eines Durchlaufs k\u00f6nnen keine Daten dieser Suchart geladen werden. "
    "Vorgang abgebrochen.";

// The controls of one page ("Einfache Suche", "Mehrfache Suche", "Unscharfe Suche").
struct TKindPage {
  int32_t Kind = 0;
  QWidget* Sheet = nullptr;
  QGroupBox* Control = nullptr;  // "Steuerung"
  QPushButton* Start = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Load = nullptr;
  QPushButton* Save = nullptr;
  QCheckBox* RealTime = nullptr;
  QCheckBox* AutoSave = nullptr;
  QCheckBox* Log = nullptr;
  QGroupBox* Settings = nullptr;  // "Einstellungen"
  TSpinEdit* MaxM = nullptr;
  TSpinEdit* MaxSigma = nullptr;
  QComboBox* TextSize = nullptr;
  TSpinEdit* Extra = nullptr;  // Count (multi) or ErrorQuote (approx)
  TSpinEdit* Iterations = nullptr;
  QComboBox* CreateText = nullptr;
  QPushButton* Update = nullptr;  // "Übernehmen"
  QGroupBox* Legend = nullptr;
  std::vector<QCheckBox*> LegendBoxes;
  // The rows of the extended catalogue, made when it is first switched on;
  // an unchecked one sits out the next runs.
  std::vector<QCheckBox*> ExtendedBoxes;
  std::unique_ptr<TLegendRows> Rows;  // every row of the legend, for scrolling
  TLogMemo* Memo = nullptr;
};

class TForm1 : public QWidget {
 public:
  explicit TForm1(TModel& model, QWidget* parent = nullptr);
  ~TForm1() override;

  TModel& Model() { return model_; }
  TKindPage& Page(int32_t kind) { return pages_[static_cast<std::size_t>(kind)]; }
  TPageControl* MainPageControl() const { return main_page_control_; }
  TImageView* ImgBestAlgorithms() const { return img_best_algorithms_; }
  TImageView* Image1() const { return image1_; }
  QSlider* TBScala() const { return tb_scala_; }
  QCheckBox* CBAlwaysUpdate() const { return cb_always_update_; }
  QMenu* PopupMenu1() const { return popup_menu1_; }
  // "Unentschiedene Zellen zeigen" of the map's menu: checkable, off at the start.
  QAction* ShowTiesAction() const { return show_ties_; }
  // "Erweiterter Katalog" of the map's menu: checkable, off at the start.
  QAction* ExtendedAction() const { return extended_; }
  // The verdicts of the kind's grid, from the runs made in this window since
  // the grid was last cleared or loaded (a result file has none).
  TOutcomeGrid& Outcomes(int32_t kind) { return outcomes_[static_cast<std::size_t>(kind)]; }
  double ChartScaleValue() const { return chart_scale_; }
  // The options of the next runs beyond the page ("Weitere Optionen…").
  TRunExtras& RunExtras() { return *run_extras_; }
  // The status line, shown during a run only.
  TRunStatusLine& RunStatus() { return *run_status_; }

  // Plug-in entries (the program's --plugin): each takes part in the runs of
  // its kind after the catalogue's entries, wins cells of the map in its own
  // colour and is listed below the catalogue in its page's legend; the detail
  // window measures and draws it too. They must outlive the window and the
  // detail window. Call before the window is shown.
  void SetPlugins(const std::vector<IExternalEntry*>& plugins);
  // The map colours of kind: the catalogue's, then those of the extra
  // entries of its last run (the extended catalogue's in their own colours)
  // or, before one, its plug-ins'.
  std::vector<TColor> Colors(int32_t kind) const;

  // The handlers of the window's controls.
  void BtnStartClick(int32_t kind);          // "Neuer Durchlauf" of a page
  void BtnCancelClick();                     // "Abbruch" of any page
  void BtnUpdateOptionsClick(int32_t kind);  // "Übernehmen" of a page
  void BtnSaveClick(int32_t kind);           // "Daten speichern"
  void BtnLoadClick(int32_t kind);           // "Daten laden"
  void LegendClick(int32_t kind, int index, bool checked);
  bool MainPageControlChanging() const;
  void MainPageControlChange(int index);
  void TBScalaChange(int position);
  void ImgBestAlgorithmsMouse(int x, int y, bool click);
  void PopSaveImageClick();
  // "Details zu dieser Zeile" / "Details zu dieser Spalte" of the map's menu:
  // the detail window takes the selected row or column of the shown kind.
  void DetailszudieserZeile1Click();
  void DetailszudieserSpalte1Click();
  // "Unentschiedene Zellen zeigen": with it checked the map draws tied cells
  // in the stripes of their tied algorithms, and a saved picture explains them.
  void ShowTiesClick(bool checked);
  // "Erweiterter Katalog": with it checked the later runs of every kind and
  // the detail window's measurements also take the kind's extended catalogue,
  // which the legends list; the map keeps what it shows until the next run.
  void ExtendedClick(bool checked);

  // The detail window that the map's menu presets and that closes with this
  // window; it must outlive this window or be unset. It takes the plug-ins
  // given to this window. Without one the two menu items do nothing.
  void SetDetailForm(TDetailForm* form);

  // Writes the result file of kind to path; failures show the file layer's message.
  void SaveKindData(int32_t kind, const std::string& path);
  // Reads the .dpl file at path into kind (as "Daten laden" does); a refused
  // file shows its message and changes nothing.
  void LoadKindData(int32_t kind, const std::string& path);
  // An opened JSON result's additions, and the comparison with another result.
  TResultView& Results() { return *results_; }
  TComparisonView& Comparison() { return *comparison_; }
  // Paints cell (m, sigma) of the shown map in the colour of algorithm best
  // (striped when it is tied and tied cells are shown) and shows it at once.
  // During a run the cell's verdict is taken over from the run's statistics.
  void PaintCellNow(int32_t m, int32_t sigma, int best);
  // Resizes the map for the shown kind and repaints it from its grid.
  void RebuildMap();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class TResultView;
  void BuildPage(const TKindDescription& description);
  void BuildLegend(TKindPage& page);
  void ShowSettings(const TKindPage& page, const TSettings& s);
  void UpdateChart(int32_t m, int32_t sigma);
  void SetRunLock(int32_t kind, bool locked);
  bool ShowsTies() const;
  bool ShowsExtended() const;
  void BuildExtendedLegend(TKindPage& page);
  // Places the legend's rows: in the box while they fit, else in a scroll area.
  void ArrangeLegend(TKindPage& page);

  TModel& model_;
  std::array<TKindPage, 3> pages_;
  TPageControl* main_page_control_ = nullptr;
  QGroupBox* grp_box_overview_ = nullptr;
  TImageView* img_best_algorithms_ = nullptr;
  QGroupBox* group_box1_ = nullptr;
  TImageView* image1_ = nullptr;
  QSlider* tb_scala_ = nullptr;
  QCheckBox* cb_always_update_ = nullptr;
  QMenu* popup_menu1_ = nullptr;
  QAction* show_ties_ = nullptr;
  QAction* extended_ = nullptr;
  // Whether the last run of a kind took entries of its extended catalogue.
  std::array<bool, 3> extended_run_{};
  std::array<TOutcomeGrid, 3> outcomes_;
  std::array<std::vector<IExternalEntry*>, 3> plugins_;
  const TCellStatistics* run_statistics_ = nullptr;  // of the run in progress
  TCanvas map_;
  TMapGeometry map_geometry_;
  double chart_scale_ = 20.0;
  TDetailForm* detail_form_ = nullptr;
  std::unique_ptr<TResultView> results_;
  std::unique_ptr<TComparisonView> comparison_;
  std::unique_ptr<TRunExtras> run_extras_;
  std::unique_ptr<TRunStatusLine> run_status_;
};

}  // namespace mb::ui
