// Developer tool: renders the main window offscreen to a PNG, optionally after
// a small exact run, for the README's pictures.
//   matchbench-screenshot OUT.png [--run]

#include <QApplication>
#include <QPixmap>
#include <cstring>

#include "core/model.h"
#include "ui/main_window.h"
#include "ui/window_font.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QApplication app(argc, argv);
  mb::ui::ApplyWindowFont();
  mb::TModel model;
  mb::ui::TForm1 form(model);
  form.show();
  if (argc > 2 && std::strcmp(argv[2], "--run") == 0) {
    form.Page(0).MaxM->Show(12);
    form.Page(0).MaxSigma->Show(12);
    form.Page(0).Iterations->Show(1);
    form.Page(0).TextSize->setCurrentIndex(0);
    form.BtnUpdateOptionsClick(0);
    form.BtnStartClick(0);
    form.ImgBestAlgorithmsMouse(200, 200, true);
  }
  QApplication::processEvents();
  return form.grab().save(argv[1]) ? 0 : 1;
}
