#include "ui/run_status.h"

#include <utility>

#include "platform/clock.h"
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

TRunStatusLine::TRunStatusLine(QWidget* window) : window_(window), bar_(new QStatusBar(window)) {
  bar_->setObjectName("Statuszeile");
  bar_->setSizeGripEnabled(false);
  bar_->hide();
}

void TRunStatusLine::Begin(int64_t total, std::vector<std::string> rowNames) {
  progress_.emplace(total, TickCount());
  row_names_ = std::move(rowNames);
  Place(bar_, 0, window_->height() - kStatusHeight, window_->width(), kStatusHeight);
  bar_->show();
  bar_->raise();
  bar_->clearMessage();
}

void TRunStatusLine::CellDone(int32_t m, int32_t sigma) {
  if (!progress_) return;
  const int64_t now = TickCount();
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
