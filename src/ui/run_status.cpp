#include "ui/run_status.h"

#include <chrono>

#include <utility>

#include "ui/controls.h"

namespace mb::ui {

namespace {

constexpr int kStatusHeight = 22;

}  // namespace

QString ProgressText(const TRunProgress& progress, int32_t m, int32_t sigma,
                     const std::vector<std::string>& rowNames, int64_t now) {
  const std::size_t row = static_cast<std::size_t>(sigma - 2);
  const std::string where =
      row < rowNames.size() ? "Text=" + rowNames[row] : "sigma=" + std::to_string(sigma);
  std::string text = std::to_string(progress.Done()) + "/" + std::to_string(progress.Total()) +
                     " Zellen (" + std::to_string(progress.Percent()) +
                     "%)  m=" + std::to_string(m) + " " + where + "  vergangen " +
                     ClockText(progress.ElapsedMs(now));
  if (const int64_t left = progress.LeftMs(now); left >= 0)
    text += ", Restzeit ~" + ClockText(left);
  return QString::fromStdString(text);
}

namespace {

// The status line's own clock, in milliseconds. Not the run's tick source:
// the line only shows time, and reading the run's clock here would put
// reads between those that time the run.
int64_t DisplayClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TRunStatusLine::TRunStatusLine(QWidget* window) : window_(window), bar_(new QStatusBar(window)) {
  bar_->setObjectName("Statuszeile");
  bar_->setSizeGripEnabled(false);
  bar_->hide();
}

void TRunStatusLine::Begin(int64_t total, std::vector<std::string> rowNames) {
  progress_.emplace(total, DisplayClockMs());
  row_names_ = std::move(rowNames);
  Place(bar_, 0, window_->height() - kStatusHeight, window_->width(), kStatusHeight);
  bar_->show();
  bar_->raise();
  bar_->clearMessage();
}

void TRunStatusLine::CellDone(int32_t m, int32_t sigma) {
  if (!progress_) return;
  const int64_t now = DisplayClockMs();
  progress_->CellDone(now);
  bar_->showMessage(ProgressText(*progress_, m, sigma, row_names_, now));
}

void TRunStatusLine::Status(std::string_view text) {
  if (progress_) bar_->showMessage(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

void TRunStatusLine::End() {
  progress_.reset();
  bar_->clearMessage();
  bar_->hide();
}

}  // namespace mb::ui
