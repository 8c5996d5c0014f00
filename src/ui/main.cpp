// MatchBench: the workbench's windows.

#include <QApplication>

#include "core/model.h"
#include "ui/main_window.h"
#include "ui/window_font.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mb::ui::ApplyWindowFont();

  mb::TModel model;
  mb::ui::TForm1 form(model);
  form.show();
  return QApplication::exec();
}
