#pragma once
// What the main window shows of an opened JSON result beyond its grid of
// means: the verdicts (striped through the map's menu), the run's extra
// entries in the legend and the map, the names of the real texts on the map's
// rows, and in the cell's chart the spread of every bar that has samples, the
// tied bars marked and, under the pointer, a bar's median, spread and count.
// A kind's additions last until its grid is replaced (a run, "Übernehmen",
// another file).

#include <QObject>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/run_comparison.h"
#include "core/run_records.h"
#include "platform/canvas.h"
#include "results/map_image.h"

class QLabel;

namespace mb::ui {

class TForm1;

// The middle half of a cell's samples of one algorithm.
struct TSampleSpread {
  int64_t Count = 0;
  double Median = 0, Lower = 0, Upper = 0;  // ns; the quartiles interpolate linearly
};

// The spread of samples; Count 0 and zeros for none.
TSampleSpread SpreadOf(std::span<const double> samples);

// Tied bars are marked with this after their time.
inline constexpr const char* kTiedBarMark = "unentschieden";

class TResultView : public QObject {
 public:
  explicit TResultView(TForm1& form);

  // Reads the JSON result at path into the kind it holds, which must be kind
  // when one is given, and shows it on that kind's page. Returns "" or the
  // message refusing the file; a refused file changes nothing.
  std::string OpenJson(const std::string& path, std::optional<int32_t> kind);
  // The kind's grid was replaced: its additions go.
  void Forget(int32_t kind);
  // The map of kind was rebuilt with geometry g: its rows are labelled anew.
  void MapRebuilt(int32_t kind, const TMapGeometry& g);
  // Draws the spreads and tie marks of cell (m, sigma) of kind into chart,
  // drawn at scale, and keeps what the chart's tooltip tells.
  void MarkChart(TCanvas& chart, int32_t kind, int32_t m, int32_t sigma, double scale);

  // The opened result's texts of kind (empty: random texts or none opened).
  const std::vector<TRowLabel>& Rows(int32_t kind) const;
  // Its samples, where it has any.
  const TSampleGrid* Samples(int32_t kind) const;
  // The names on the map's rows, bottom row first.
  std::vector<QLabel*> RowLabels() const { return row_labels_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TOpened {
    bool Open = false;
    std::vector<TRowLabel> Rows;
    std::vector<std::string> Extras;
    std::optional<TSampleGrid> Samples;
    int LegendGroup = -1;
  };
  TOpened& Opened(int32_t kind) { return opened_[static_cast<std::size_t>(kind)]; }
  void ShowOpened(int32_t kind);
  void AddLegend(int32_t kind);
  void ArrangeLegend(int32_t kind);

  TForm1& form_;
  std::array<TOpened, 3> opened_;
  int next_group_ = 3;  // legend groups after the window's own
  std::vector<QLabel*> row_labels_;
  std::vector<std::string> bar_tips_;  // per bar of the chart shown
  int32_t bar_count_ = 0;
};

// Opens a result file named on the command line in form: a .json through the
// view, anything else as a .dpl of the kind its first bytes name; the page of
// the file's kind is shown. A refused file gives the window's message box.
void OpenResultFile(TForm1& form, const std::string& path);

}  // namespace mb::ui
