#include "ui/gui_run_host.h"

#include <QCoreApplication>

#include "platform/program_folder.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/run_status.h"

namespace mb::ui {

void TGuiRunHost::CellFinished(int32_t m, int32_t sigma, int best) {
  form_.PaintCellNow(m, sigma, best);
  form_.RunStatus().CellDone(m, sigma);
}

void TGuiRunHost::CellUpdated(int32_t m, int32_t sigma, int best) {
  form_.PaintCellNow(m, sigma, best);
}

void TGuiRunHost::Status(std::string_view text) {
  form_.RunStatus().Status(text);
}

bool TGuiRunHost::ProcessEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return true;  // "Abbruch" clears Running itself
}

void TGuiRunHost::LogLine(std::string_view line) {
  form_.Page(kind_).Memo->Append(line);
}

void TGuiRunHost::MismatchNote(std::string_view line) {
  form_.Page(kind_).Memo->Append(line);
}

void TGuiRunHost::Warning(std::string_view text) {
  ShowMessage(&form_, TMessageKind::Warning, std::string(text));
}

void TGuiRunHost::Error(std::string_view message) {
  ShowMessage(&form_, TMessageKind::Error, std::string(message));
}

bool TGuiRunHost::RealTime() {
  return form_.Page(kind_).RealTime->isChecked();
}
bool TGuiRunHost::AutoSave() {
  return form_.Page(kind_).AutoSave->isChecked();
}
bool TGuiRunHost::CheckHits() {
  return form_.Page(kind_).Log->isChecked();
}

void TGuiRunHost::Save(const std::string& fileName) {
  form_.SaveKindData(kind_, DataFolder() + fileName);
}

}  // namespace mb::ui
