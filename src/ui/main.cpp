// MatchBench: the workbench's windows.

#include <QApplication>

#include "core/detail_model.h"
#include "core/model.h"
#include "ui/detail_window.h"
#include "ui/main_window.h"
#include "ui/window_font.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mb::ui::ApplyWindowFont();

  mb::TModel model;
  mb::TDetailModel details;
  mb::ui::TForm1 form(model);
  // The detail window is a second top-level window, visible from the start;
  // closing the main window closes it too and ends the program.
  mb::ui::TDetailForm detail_form(details);
  form.SetDetailForm(&detail_form);
  detail_form.show();
  form.show();
  const int status = QApplication::exec();
  form.SetDetailForm(nullptr);
  return status;
}
