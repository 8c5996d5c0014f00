#include "ui/gui_detail_host.h"

#include <QCoreApplication>
#include <string>

#include "ui/detail_window.h"
#include "ui/message_box.h"

namespace mb::ui {

void TGuiDetailHost::ChartChanged() {
  // The shown kind: it is the measured one unless a load or a preset has just
  // switched the window to another kind and stopped the measurement.
  form_.UpdateImage(form_.Model().ActiveKind);
}

bool TGuiDetailHost::ProcessEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return true;  // "Abbruch" and the other stops clear DetailRunning themselves
}

bool TGuiDetailHost::LongMeasurement() {
  return form_.CBLong()->isChecked();
}

void TGuiDetailHost::Warning(std::string_view text) {
  ShowMessage(&form_, TMessageKind::Warning, std::string(text));
}

void TGuiDetailHost::Error(std::string_view message) {
  ShowMessage(&form_, TMessageKind::Error, std::string(message));
}

}  // namespace mb::ui
