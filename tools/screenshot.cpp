// Developer tool: renders the main window offscreen to a PNG, optionally after
// a small exact run, and the detail window after a preset from the map and a
// short measurement, for the README's pictures.
// With --extended, "Erweiterter Katalog" is checked first.
//   matchbench-screenshot OUT.png [--run] [--detail DETAIL.png] [--extended]

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/detail_model.h"
#include "core/model.h"
#include "ui/detail_window.h"
#include "ui/main_window.h"
#include "ui/window_font.h"

namespace {

// Presets the detail window with the row of the map cell under (200, 200),
// measures for about two seconds and sets the scale so that the largest
// median is in view.
void MeasureDetails(mb::ui::TForm1& form, mb::ui::TDetailForm& detail) {
  form.ImgBestAlgorithmsMouse(200, 200, true);
  form.DetailszudieserZeile1Click();
  QTimer::singleShot(2000, &detail, [&detail] { detail.Button2Click(); });
  detail.BtnMessenClick();

  int64_t largest = 0;
  for (const auto& point : detail.Model().Simple.Medians)
    for (int64_t t : point) largest = std::max(largest, t);
  // S^2 microseconds reach the largest median (tenths of a microsecond).
  const double micros = static_cast<double>(largest) / 10.0;
  const int scale = static_cast<int>(std::ceil(std::sqrt(std::max(micros, 1.0)) * 1.05));
  detail.TBScale()->setValue(std::clamp(scale, 1, 2500));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  bool run = false, extended = false;
  std::string detail_out;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--run") == 0)
      run = true;
    else if (std::strcmp(argv[i], "--extended") == 0)
      extended = true;
    else if (std::strcmp(argv[i], "--detail") == 0 && i + 1 < argc)
      detail_out = argv[++i];
    else
      return 2;
  }

  QApplication app(argc, argv);
  mb::ui::ApplyWindowFont();
  mb::TModel model;
  mb::TDetailModel details;
  mb::ui::TForm1 form(model);
  mb::ui::TDetailForm detail(details);
  form.SetDetailForm(&detail);
  form.show();
  if (extended) form.ExtendedAction()->setChecked(true);
  if (run) {
    form.Page(0).MaxM->Show(12);
    form.Page(0).MaxSigma->Show(12);
    form.Page(0).Iterations->Show(1);
    form.Page(0).TextSize->setCurrentIndex(0);
    form.BtnUpdateOptionsClick(0);
    form.BtnStartClick(0);
    form.ImgBestAlgorithmsMouse(200, 200, true);
  }
  if (!detail_out.empty()) MeasureDetails(form, detail);
  QApplication::processEvents();
  if (!form.grab().save(argv[1])) return 1;
  if (!detail_out.empty() && !detail.grab().save(QString::fromStdString(detail_out))) return 1;
  form.SetDetailForm(nullptr);
  return 0;
}
