#pragma once
// The detail window "Details": measures one search kind along one axis of the
// (m, sigma) plane, draws the medians as a line chart, and saves and loads
// detail files and the chart's picture. One legend page per search kind; the
// page shown decides which kind "Messen", "Übernehmen", "Speichern", "Grafik
// speichern" and the track bars work on. The main window's map presets it
// for one row or column of a result grid.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "algorithms/extended_entries.h"
#include "core/detail_measurement.h"
#include "core/detail_model.h"
#include "platform/canvas.h"
#include "ui/controls.h"

namespace mb::ui {

// The filter of the open dialog of "Laden"; the save dialogs have none.
inline constexpr const char* kDetailOpenFilter = "Det-Files|*.det";

// The legend of one page: a line-and-marker picture and a check box per algorithm.
struct TDetailLegend {
  QWidget* Sheet = nullptr;
  std::vector<TImageView*> Pictures;
  std::vector<QCheckBox*> Boxes;
  // The rows of the kind's extended catalogue, made when it is first switched
  // on; their boxes choose which of its lines the chart draws.
  std::vector<TImageView*> ExtendedPictures;
  std::vector<QCheckBox*> ExtendedBoxes;
  // The rows of the kind's plug-ins, after the extended catalogue's; their
  // boxes likewise choose which plug-in lines the chart draws.
  std::vector<TImageView*> PluginPictures;
  std::vector<QCheckBox*> PluginBoxes;
  std::unique_ptr<TLegendRows> Rows;  // every row of the page, for scrolling
};

class TDetailForm : public QWidget {
 public:
  // Builds the window and its legends, enables every algorithm, gives the
  // three kinds their initial settings with empty series, and shows the page
  // "Einfach". The chart stays empty until its first redraw.
  explicit TDetailForm(TDetailModel& model, QWidget* parent = nullptr);

  TDetailModel& Model() { return model_; }

  TImageView* Image1() const { return image1_; }
  QSlider* TBScale() const { return tb_scale_; }
  QSlider* TBOffset() const { return tb_offset_; }
  QSlider* TBResolution() const { return tb_resolution_; }
  QCheckBox* CBLong() const { return cb_long_; }
  QPushButton* BtnMessen() const { return btn_messen_; }
  QPushButton* Button2() const { return button2_; }
  QPushButton* BtnSave() const { return btn_save_; }
  QPushButton* BtnLoad() const { return btn_load_; }
  QPushButton* BtnSaveImage() const { return btn_save_image_; }
  QGroupBox* GroupBox1() const { return group_box1_; }
  QComboBox* CBModus() const { return cb_modus_; }
  QLabel* LblVarValue() const { return lbl_var_value_; }
  TSpinEdit* SE_VarValue() const { return se_var_value_; }
  QLabel* LblConstValue() const { return lbl_const_value_; }
  TSpinEdit* SE_ConstValue() const { return se_const_value_; }
  QComboBox* CBTextSize() const { return cb_text_size_; }
  QLabel* Label12() const { return label12_; }
  TSpinEdit* SEMulti_Count() const { return se_multi_count_; }
  QLabel* Label18() const { return label18_; }
  TSpinEdit* SEApproxErrorQuote() const { return se_approx_error_quote_; }
  QPushButton* BtnUpdate() const { return btn_update_; }
  TPageControl* PCSuchModus() const { return pc_such_modus_; }
  const TDetailLegend& Legend(int32_t kind) const {
    return legends_[static_cast<std::size_t>(kind)];
  }
  // The chart as last drawn; an empty picture before the first redraw.
  const TCanvas& Chart() const { return chart_; }

  // With on, the later measurements also take the extended catalogue of
  // their kind (after the kind's own entries), which the legends list and
  // the chart draws in its line colours; the detail file keeps the kind's
  // own entries only. The series already measured stay until the next
  // measurement.
  void SetExtendedCatalogue(bool on);
  bool ExtendedCatalogue() const { return extended_; }
  // Plug-ins loaded in the main window. Each joins the later measurements of
  // its kind after the extended entries, is listed below them in the legend
  // and drawn in its map colour; the detail file keeps the kind's own entries
  // only. Entries already known are passed over, so the whole list may be
  // given again.
  void SetPlugins(const std::vector<IExternalEntry*>& plugins);
  // The chart line colour of kind's plug-in e: its map colour, as the main
  // window's legend shows it.
  TColor PluginLineColor(int32_t kind, std::size_t e) const;

  // The series of the extended entries, then the plug-ins, of kind's last
  // measurement; empty before one with either, and once its series are
  // discarded.
  const TDetailExtraSeries& ExtraSeries(int32_t kind) const {
    return extra_series_[static_cast<std::size_t>(kind)];
  }

  // The handlers of the window's controls.
  void BtnMessenClick();     // "Messen": measures the shown kind until stopped
  void Button2Click();       // "Abbruch"
  void BtnUpdateClick();     // "Übernehmen"
  void BtnSaveClick();       // "Speichern"
  void BtnLoadClick();       // "Laden"
  void BtnSaveImageClick();  // "Grafik speichern"
  void CBModusChange(int item);
  bool PCSuchModusChanging() const;
  void PCSuchModusChange(int index);
  void TBScaleChange();
  void LegendClick(int32_t kind, int index, bool checked);

  // Draws the chart of kind from its medians, settings and enabled flags with
  // the track bars' positions, and shows it.
  void UpdateImage(int32_t kind);

  // After the model's active kind has been preset from the main window's map:
  // shows its page and settings, redraws its chart and brings the window to
  // the front.
  void ShowPresetKind();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLegend(int32_t kind, const char* caption);
  // Shows the kind's page without page events, its settings in the controls,
  // and enables the fields of the multi-pattern or approximate kind.
  void ShowKind(int32_t kind);
  void ShowValueCaptions(int32_t modus);
  void BuildExtendedLegend(int32_t kind);
  void AddPluginRow(int32_t kind, IExternalEntry* entry);
  void ArrangeLegend(int32_t kind);
  // The extra series (extended entries, then plug-ins) for a new measurement
  // of kind, or nullptr without either.
  TDetailExtraSeries* PrepareExtraSeries(int32_t kind);
  void DiscardExtraSeries(int32_t kind);

  TDetailModel& model_;
  TImageView* image1_ = nullptr;
  QSlider* tb_scale_ = nullptr;
  QSlider* tb_offset_ = nullptr;
  QSlider* tb_resolution_ = nullptr;
  QCheckBox* cb_long_ = nullptr;
  QPushButton* btn_messen_ = nullptr;
  QPushButton* button2_ = nullptr;
  QPushButton* btn_save_ = nullptr;
  QPushButton* btn_load_ = nullptr;
  QPushButton* btn_save_image_ = nullptr;
  QGroupBox* group_box1_ = nullptr;
  QComboBox* cb_modus_ = nullptr;
  QLabel* lbl_var_value_ = nullptr;
  TSpinEdit* se_var_value_ = nullptr;
  QLabel* lbl_const_value_ = nullptr;
  TSpinEdit* se_const_value_ = nullptr;
  QComboBox* cb_text_size_ = nullptr;
  QLabel* label12_ = nullptr;
  TSpinEdit* se_multi_count_ = nullptr;
  QLabel* label18_ = nullptr;
  TSpinEdit* se_approx_error_quote_ = nullptr;
  QPushButton* btn_update_ = nullptr;
  TPageControl* pc_such_modus_ = nullptr;
  std::array<TDetailLegend, 3> legends_;
  TCanvas chart_;
  // A measurement loop is on the stack: from "Messen" until its loop has
  // returned, which may be a little after DetailRunning has been cleared.
  bool measuring_ = false;
  bool extended_ = false;
  std::array<std::vector<std::unique_ptr<TExtendedRunEntry>>, 3> extended_entries_;
  std::array<std::vector<IExternalEntry*>, 3> plugins_;
  std::array<TDetailExtraSeries, 3> extra_series_;
};

}  // namespace mb::ui
