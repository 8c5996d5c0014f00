// Developer tool: pictures of the main window around runs with the options of
// "Weitere Optionen…", for the documentation. A finished run over text files
// (their rows labelled), or a run's status line part way through it.
//   matchbench-screenshot-runs OUT.png --texts FILE...
//   matchbench-screenshot-runs OUT.png --progress

#include <QApplication>
#include <QPixmap>
#include <QStatusBar>
#include <cstring>
#include <string>
#include <vector>

#include "core/model.h"
#include "ui/main_window.h"
#include "ui/run_extras.h"
#include "ui/run_status.h"
#include "ui/window_font.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const bool progress = std::strcmp(argv[2], "--progress") == 0;
  if (!progress && std::strcmp(argv[2], "--texts") != 0) return 2;
  std::vector<std::string> texts(argv + 3, argv + argc);

  QApplication app(argc, argv);
  mb::ui::ApplyWindowFont();
  mb::TModel model;
  mb::ui::TForm1 form(model);
  form.show();
  mb::ui::TKindPage& page = form.Page(0);
  page.MaxM->Show(progress ? 16 : 12);
  page.MaxSigma->Show(progress ? 16 : 12);
  page.Iterations->Show(progress ? 3 : 1);
  page.TextSize->setCurrentIndex(progress ? 1 : 0);
  form.BtnUpdateOptionsClick(0);
  if (!texts.empty() && !form.RunExtras().ChooseTexts(0, texts)) return 1;
  bool saved = false;
  if (progress) {
    // Part way: the picture is taken as the status line shows cell 100.
    QStatusBar* bar = form.RunStatus().Bar();
    QObject::connect(bar, &QStatusBar::messageChanged, [&](const QString& text) {
      if (saved || !text.startsWith("100/")) return;
      QApplication::processEvents();
      saved = form.grab().save(argv[1]);
      form.BtnCancelClick();
    });
  }
  form.BtnStartClick(0);
  if (!progress) {
    const QSize map = form.ImgBestAlgorithms()->size();
    form.ImgBestAlgorithmsMouse(map.width() / 3, map.height() / 3, true);
    QApplication::processEvents();
    saved = form.grab().save(argv[1]);
  }
  return saved ? 0 : 1;
}
