#include "ui/message_box.h"

#include <QFileDialog>
#include <QMessageBox>

namespace mb::ui {

namespace {

TMessageHook& MessageHook() {
  static TMessageHook hook;
  return hook;
}

TFileDialogHook& FileDialogHook() {
  static TFileDialogHook hook;
  return hook;
}

}  // namespace

void SetMessageHook(TMessageHook hook) {
  MessageHook() = std::move(hook);
}
void SetFileDialogHook(TFileDialogHook hook) {
  FileDialogHook() = std::move(hook);
}

void ShowMessage(QWidget* parent, TMessageKind kind, const std::string& text) {
  if (MessageHook()) {
    MessageHook()(kind, text);
    return;
  }
  QMessageBox box(kind == TMessageKind::Warning ? QMessageBox::Warning : QMessageBox::Critical,
                  kind == TMessageKind::Warning ? "Warnung" : "Fehler",
                  QString::fromStdString(text), QMessageBox::Ok, parent);
  box.exec();
}

QString QtNameFilter(const std::string& filter) {
  // Pairs of description and mask, one filter of the dialog each.
  QString filters;
  std::size_t start = 0;
  do {
    const std::size_t bar = filter.find('|', start);
    const std::string description = filter.substr(start, bar - start);
    std::string mask = description;
    start = std::string::npos;
    if (bar != std::string::npos) {
      const std::size_t next = filter.find('|', bar + 1);
      mask = filter.substr(bar + 1, next - bar - 1);
      if (next != std::string::npos) start = next + 1;
    }
    if (!filters.isEmpty()) filters += ";;";
    filters += QString::fromStdString(description + " (" + mask + ")");
  } while (start != std::string::npos);
  return filters;
}

std::optional<std::string> AskFile(QWidget* parent, const TFileDialogSpec& spec) {
  if (FileDialogHook()) return FileDialogHook()(spec);
  QFileDialog dialog(parent);
  dialog.setAcceptMode(spec.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The save dialog does not ask before overwriting; the open dialog does not
  // insist on an existing file.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!spec.Filter.empty()) dialog.setNameFilter(QtNameFilter(spec.Filter));
  dialog.setDefaultSuffix(QString::fromStdString(spec.DefaultSuffix));
  dialog.setDirectory(QString::fromStdString(spec.Folder));
  if (!spec.ProposedName.empty()) dialog.selectFile(QString::fromStdString(spec.ProposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace mb::ui
