#include "ui/window_font.h"

#include <QApplication>
#include <QFont>

namespace mb::ui {

void ApplyWindowFont() {
  QFont font("DejaVu Sans Condensed");
  font.setStretch(QFont::Condensed);
  font.setPixelSize(11);
  QApplication::setFont(font);
}

}  // namespace mb::ui
