#pragma once
// The map compared with a second result: "Mit Ergebnis vergleichen…" of the
// map's menu reads a result file B and shows, over the map, the diff map of
// the shown kind's grid (A) against it, as the command line's compare draws
// it; the log gets the per-algorithm lines of its table, and the chart shows
// under the pointer each algorithm's ratio B/A in the cell. "Zurück zur
// Karte", or anything that rebuilds the map, returns to the map.

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "core/run_comparison.h"
#include "platform/canvas.h"
#include "results/map_image.h"

class QAction;

namespace mb::ui {

class TForm1;
class TImageView;

// "Mit Ergebnis vergleichen…" and "Zurück zur Karte".
inline constexpr const char* kCompareAction = "Mit Ergebnis vergleichen\u2026";
inline constexpr const char* kBackToMapAction = "Zur\u00fcck zur Karte";

class TComparisonView : public QObject {
 public:
  explicit TComparisonView(TForm1& form);

  // Compares the shown kind's grid with the result file at path; returns ""
  // or the message refusing it (the map stays).
  std::string CompareWith(const std::string& path);
  // Back to the map; nothing when it is shown.
  void Leave();
  bool Shown() const;

  TImageView* View() const { return view_; }
  QAction* CompareAction() const { return compare_; }
  QAction* BackAction() const { return back_; }
  const TRunComparison& Comparison() const { return comparison_; }

  // The chart of cell (m, sigma): per compared algorithm its ratio B/A as a
  // bar in the diff map's colour, 1 at the middle line.
  TCanvas RatioChart(int32_t m, int32_t sigma) const;

 private:
  void AskAndCompare();
  void Pointer(int x, int y);
  std::string SummaryText(const std::string& path) const;

  TForm1& form_;
  QAction* compare_ = nullptr;
  QAction* back_ = nullptr;
  TImageView* view_ = nullptr;
  TRunComparison comparison_;
  TMapGeometry geometry_;
  std::vector<std::string> names_;
  int32_t kind_ = 0;
};

}  // namespace mb::ui
