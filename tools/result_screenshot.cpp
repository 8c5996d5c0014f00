// Developer tool: shows the main window on the display (run it under
// xvfb-run), opens a JSON result as the file argument does, shows its tied
// cells and the chart of a cell, and grabs the window from the screen; with
// a second result, also the comparison with it under the pointer.
//   matchbench-result-screenshot RESULT.json OUT.png [M SIGMA] [--compare B OUT2.png]

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/model.h"
#include "results/diff_map.h"
#include "results/map_image.h"
#include "ui/comparison_view.h"
#include "ui/main_window.h"
#include "ui/result_view.h"
#include "ui/window_font.h"

namespace {

bool Grab(QWidget& window, const char* path) {
  QTest::qWait(500);
  QScreen* screen = window.screen();
  const QPixmap shot = screen->grabWindow(0, window.x(), window.y(), window.frameGeometry().width(),
                                          window.frameGeometry().height());
  return shot.save(path);
}

// The map pixel of the middle of cell (m, sigma) in geometry g.
QPoint Middle(const mb::TMapGeometry& g, int32_t m, int32_t sigma) {
  const mb::TRect r = mb::MapCellRect(g, m, sigma);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int32_t m = 1, sigma = 2;
  const char *compare = nullptr, *compare_out = nullptr;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--compare") == 0 && i + 2 < argc) {
      compare = argv[i + 1];
      compare_out = argv[i + 2];
      i += 2;
    } else if (i + 1 < argc) {
      m = std::atoi(argv[i]);
      sigma = std::atoi(argv[++i]);
    } else {
      return 2;
    }
  }
  QApplication app(argc, argv);
  mb::ui::ApplyWindowFont();
  mb::TModel model;
  mb::ui::TForm1 form(model);
  form.move(0, 0);
  form.show();
  QTest::qWait(300);
  mb::ui::OpenResultFile(form, argv[1]);
  form.ShowTiesAction()->setChecked(true);
  form.TBScala()->setValue(5);  // the finest scale: the spreads in view
  const QPoint cell = Middle(mb::MapGeometry(model, model.SearchMode), m, sigma);
  form.ImgBestAlgorithmsMouse(cell.x(), cell.y(), true);
  if (!Grab(form, argv[2])) return 1;
  if (compare == nullptr) return 0;
  mb::ui::TComparisonView& view = form.Comparison();
  if (!view.CompareWith(compare).empty()) return 1;
  const mb::TRunComparison& c = view.Comparison();
  const QPoint pointer = Middle(mb::DiffMapGeometry(c.MaxM, c.MaxSigma), m, sigma);
  view.View()->MouseMove(pointer.x(), pointer.y());
  return Grab(form, compare_out) ? 0 : 1;
}
