#pragma once
// The window's status line during a run: cells done of all, the cell just
// finished, the time since the run began and the time left, as the command
// line's progress line shows them; the rounds of adaptive repetition after
// the grid. Hidden at rest, so the window looks as it does without it.

#include <QStatusBar>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_progress.h"

namespace mb::ui {

// "12/40 Zellen (30%)  m=3 sigma=4  vergangen 0:05, Restzeit ~0:12"; a row
// of real texts is named "Text=NAME"; without an estimate the time left is
// left out.
QString ProgressText(const TRunProgress& progress, int32_t m, int32_t sigma,
                     const std::vector<std::string>& rowNames, int64_t now);

class TRunStatusLine {
 public:
  // The line along the bottom edge of window.
  explicit TRunStatusLine(QWidget* window);

  QStatusBar* Bar() const { return bar_; }
  // A run of total cells begins; rowNames name the rows of a run over texts.
  void Begin(int64_t total, std::vector<std::string> rowNames);
  // Cell (m, sigma) is done. Nothing outside a run.
  void CellDone(int32_t m, int32_t sigma);
  // A passing text of the run (the rounds after the grid).
  void Status(std::string_view text);
  // The run has ended: the line is hidden again.
  void End();

 private:
  QWidget* window_;
  QStatusBar* bar_;
  std::optional<TRunProgress> progress_;
  std::vector<std::string> row_names_;
};

}  // namespace mb::ui
